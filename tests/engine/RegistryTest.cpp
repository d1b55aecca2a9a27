// The typed registry: a slot holds the latest object put in it, a component leaves only its own
// slot, owned objects go before the engine takes its preference store down, and a new engine
// starts with every slot empty.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"

namespace engine {
namespace {

struct Menu {
    int id = 0;
};
struct Profile {
    explicit Profile(std::string* out) : log(out) {}
    ~Profile() {
        // Saving on the way out must still find the store.
        engine().prefs().setInt("saved on exit", 1);
        *log += "profile gone;";
    }
    std::string* log;
};

TEST(Registry, ASlotHoldsTheLatestObjectAndIsEmptiedOnlyByItsHolder) {
    Registry registry;
    Menu first{1}, second{2};
    EXPECT_EQ(registry.find<Menu>(), nullptr);
    registry.set(&first);
    registry.set(&second);
    EXPECT_EQ(registry.find<Menu>(), &second);
    registry.clear(&first);  // an older object going does not empty the newer one's slot
    EXPECT_EQ(registry.find<Menu>(), &second);
    registry.clear(&second);
    EXPECT_EQ(registry.find<Menu>(), nullptr);
}

TEST(Registry, AnEntryKeepsItsObjectInTheSlotForItsLifetime) {
    Registry registry;
    Menu menu{7};
    {
        Registry::Entry<Menu> entry(registry, &menu);
        EXPECT_EQ(&registry.get<Menu>(), &menu);
    }
    EXPECT_EQ(registry.find<Menu>(), nullptr);
}

TEST(Registry, OwnedObjectsAreMadeOnceAndGoBeforeTheEnginesParts) {
    std::string log;
    {
        Engine engine;
        int made = 0;
        auto make = [&] {
            ++made;
            return std::make_unique<Profile>(&log);
        };
        Profile& a = engine.registry().ownOnce<Profile>(make);
        Profile& b = engine.registry().ownOnce<Profile>(make);
        EXPECT_EQ(&a, &b);
        EXPECT_EQ(made, 1);
        EXPECT_EQ(registered<Profile>(), &a);
    }
    EXPECT_EQ(log, "profile gone;");
    EXPECT_EQ(registered<Profile>(), nullptr);  // no engine, no slot
}

TEST(Registry, ASlotNamingAnOwnedObjectUnderAnotherTypeGoesWithIt) {
    struct Host {
        virtual ~Host() = default;
    };
    struct GameHost : Host {};
    Registry registry;
    GameHost& host = registry.own(std::make_unique<GameHost>());
    registry.set<Host>(&host);
    registry.releaseOwned();
    EXPECT_EQ(registry.find<GameHost>(), nullptr);
    EXPECT_EQ(registry.find<Host>(), nullptr);
}

TEST(Registry, ANewEngineStartsWithEmptySlots) {
    Menu menu;
    {
        Engine first;
        first.registry().set(&menu);
        EXPECT_EQ(registered<Menu>(), &menu);
    }
    Engine second;
    EXPECT_EQ(registered<Menu>(), nullptr);
}

}  // namespace
}  // namespace engine
