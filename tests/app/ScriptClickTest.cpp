// `click NAME` presses the button the player sees: of several active buttons with that name (the
// same operation on two open panels), the one drawn on top; hidden ones never. Any pressable object
// counts, the field's swap button "Change" too.

#include <gtest/gtest.h>

#include <string>

#include "app/Script.h"
#include "app/ScriptDriver.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Snapshot.h"
#include "engine/UiRect.h"
#include "engine/World.h"
#include "field/FieldFixture.h"
#include "field/LevelData.h"
#include "field/Square.h"
#include "flow/GameEvent.h"

namespace {

// Holds the name of the panel whose button fired last. The listeners keep a reference to it, so it
// must outlive any press.
struct Pressed {
    std::string last;
};

// Builds a panel whose button has the same name on each panel, "CloseMenu", so only the recorded
// panel name tells which one was pressed. The name is captured by value because the listener runs
// after this function has returned.
engine::GameObject* panelWithButton(engine::World& world, engine::GameObject* canvas, const std::string& panel,
                                    Pressed& pressed) {
    engine::GameObject* p = &engine::UiRect::create(world, panel, canvas)->gameObject();
    auto* b = engine::UiRect::create(world, "CloseMenu", p)->gameObject().addComponent<engine::Button>();
    b->setPlaysClickSound(false);
    b->onClick.addListener([&pressed, panel] { pressed.last = panel; });
    return p;
}

// Runs a script to its end and returns its exit code. Snapshot and driver are new on each call, so
// only the engine's state carries over from one script to the next.
int run(engine::Engine& eng, const std::string& script) {
    engine::Snapshot snapshot;
    app::ScriptDriver driver(eng, snapshot, {[&eng] {
                                                 eng.frame();
                                                 return true;
                                             },
                                             {}});
    return driver.run(app::parseScript(script, "t.script"));
}

int click(engine::Engine& eng, const std::string& name) { return run(eng, "click " + name + "\n"); }

// Both panels share one canvas, and Second is created after First, so it is drawn over it. Hiding
// Second must let the click through to First.
TEST(ScriptClick, PressesTheTopmostActiveButtonOfThatName) {
    engine::Engine eng;
    Pressed pressed;
    engine::Canvas* low = engine::Canvas::create(eng.world(), "Canvas", 0);
    engine::GameObject* first = panelWithButton(eng.world(), &low->gameObject(), "First", pressed);
    engine::GameObject* second = panelWithButton(eng.world(), &low->gameObject(), "Second", pressed);
    eng.frame();

    struct Case {
        bool firstShown, secondShown;
        const char* expected;
    };
    const Case cases[] = {{true, true, "Second"}, {true, false, "First"}, {false, true, "Second"}};
    for (const Case& c : cases) {
        first->setActive(c.firstShown);
        second->setActive(c.secondShown);
        // Without this a name left by an earlier pass could satisfy the check: the first and third
        // cases both expect "Second".
        pressed.last.clear();
        EXPECT_EQ(click(eng, "CloseMenu"), app::kExitOk);
        EXPECT_EQ(pressed.last, c.expected);
    }
    first->setActive(false);
    second->setActive(false);
    // With both panels hidden the name matches no active button, and the script must fail instead
    // of passing without a press.
    EXPECT_NE(click(eng, "CloseMenu"), app::kExitOk);
}

// The canvas with the higher order, 10, is created first. A search that took the last button
// created would press "Below", so this separates canvas order from creation order.
TEST(ScriptClick, AHigherCanvasWinsOverALaterSibling) {
    engine::Engine eng;
    Pressed pressed;
    engine::Canvas* top = engine::Canvas::create(eng.world(), "Overlay", 10);
    panelWithButton(eng.world(), &top->gameObject(), "Overlay", pressed);
    engine::Canvas* low = engine::Canvas::create(eng.world(), "Canvas", 0);
    panelWithButton(eng.world(), &low->gameObject(), "Below", pressed);
    eng.frame();
    EXPECT_EQ(click(eng, "CloseMenu"), app::kExitOk);
    EXPECT_EQ(pressed.last, "Overlay");
}

TEST(ScriptClick, PressesTheFieldsSwapButton) {
    engine::EngineConfig config;
    config.assetDir = GLIMMER_SOURCE_ASSETS;
    engine::Engine eng(config);
    // The first cell holds 9 and the others cycle through 1 to 3 by row plus column: cell (0, 1)
    // gets 2, (1, 1) gets 3 and (1, 2) gets 1 again.
    field::testing::openLevelText(eng, "MODE 2\nSIZE 11/70\nLIMIT 0/30\nSTARS 100/200/300\n" +
                                           field::testing::gridRows(4, [](int r, int c) { return r == 0 && c == 0 ? 9 : 1 + (r + c) % 3; }));
    ASSERT_TRUE(eng.runUntil([] { return flow::GameEvent::GameStatus() == flow::GameState::Playing; }, 10));
    eng.runFrames(40);
    // Looks the square up anew on each call, so the same helper reads the balls before and after
    // the swap.
    auto held = [&eng](const char* cell) { return eng.world().find(cell)->getComponent<field::Square>()->Busy(); };
    field::Ball* current = held("boxCatapult");
    field::Ball* next = held("boxSecond");
    ASSERT_TRUE(current && next);
    // The wait gives the swap a second of game time to finish before the squares are read.
    EXPECT_EQ(run(eng, "click Change\nwait 1\n"), app::kExitOk);
    // Comparing pointers shows that the same two balls changed places; comparing colours could
    // pass by chance when both match.
    EXPECT_EQ(held("boxCatapult"), next);
    EXPECT_EQ(held("boxSecond"), current);
}

}  // namespace
