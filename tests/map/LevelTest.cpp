// A level label outside the map: open once the previous level has a score, its stars shown, and
// its button starting the level through the profile.

#include "map/Level.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "engine/Text.h"
#include "flow/GameEvent.h"
#include "player/InitScript.h"

namespace map {
namespace {

engine::EngineConfig config() {
    engine::EngineConfig c;
    c.assetDir = GLIMMER_SOURCE_ASSETS;
    return c;
}

// The engine owns the objects that the raw pointers refer to, so they are valid only as long as
// the rig.
struct LabelRig {
    engine::Engine eng{config()};
    Level* level = nullptr;
    engine::GameObject* lock = nullptr;
    engine::Text* text = nullptr;

    LabelRig(int number, int previousScore, int stars) {
        // The score goes under the level before: a rig for level 5 with 1200 stores it for level
        // 4. Both values are written before the label exists, so it finds them on its first frame.
        eng.prefs().setInt(flow::scoreKey(number - 1), previousScore);
        eng.prefs().setInt(flow::starsKey(number), stars);
        eng.world().createObject("GameEvent")->addComponent<flow::GameEvent>();
        eng.world().createObject("Profile")->addComponent<player::InitScript>();
        engine::GameObject* root = eng.world().createObject("LevelLabel");
        text = eng.world().createObject("Label", root)->addComponent<engine::Text>("?");
        lock = eng.world().createObject("Lock", root);
        // The stars start hidden, so any star counted later was switched on by the label.
        for (int i = 1; i <= 3; ++i) eng.world().createObject("Star" + std::to_string(i), root)->setActive(false);
        level = root->addComponent<Level>();
        // The fields are filled by hand before the first frame, because the label needs them when
        // it sets its lock and text.
        level->number = number;
        level->label = text;
        level->lockimage = lock;
        eng.runFrames(1);
    }
    int starsShown() {
        int n = 0;
        for (int i = 1; i <= 3; ++i)
            if (level->gameObject().findChild("Star" + std::to_string(i))->activeSelf()) ++n;
        return n;
    }
};

TEST(LevelTest, OpensAfterAScoredPreviousLevelAndShowsItsStars) {
    struct Case {
        int number, previousScore, stars;
        bool open;
    };
    // A previous score of 0 counts as not played and keeps level 5 shut, while a score as low as
    // 10 opens level 3.
    const Case cases[] = {{5, 1200, 2, true}, {5, 0, 0, false}, {3, 10, 3, true}};
    for (const Case& c : cases) {
        LabelRig r(c.number, c.previousScore, c.stars);
        EXPECT_EQ(r.lock->activeSelf(), !c.open) << c.number;
        // A locked label leaves the text alone, so the "?" given by the rig is still there.
        EXPECT_EQ(r.text->text(), c.open ? std::to_string(c.number) : std::string("?")) << c.number;
        EXPECT_EQ(r.starsShown(), c.stars) << c.number;
    }
}

TEST(LevelTest, StartLevelChoosesItsLevel) {
    LabelRig r(6, 500, 1);
    r.level->StartLevel();
    EXPECT_EQ(r.eng.prefs().getInt("OpenLevel"), 6);
    EXPECT_EQ(flow::GameEvent::GameStatus(), flow::GameState::PlayMenu);
}

}  // namespace
}  // namespace map
