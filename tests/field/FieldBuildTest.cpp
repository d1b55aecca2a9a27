// The game scene built from level text: the states a level passes on its way to play, the scroll
// that brings the lowest ball to y 0.2 (and adds a cell row for a deep field), a Round level's
// first grid row in cell row 6 with no scroll, the target stars of a Top level, the cells bound to
// their balls, and a level that cannot be read.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "field/Ball.h"
#include "field/LevelData.h"
#include "field/Square.h"
#include "field/creatorBall.h"
#include "field/mainscript.h"
#include "flow/GameEvent.h"
#include "field/FieldFixture.h"

namespace field {
namespace {

engine::EngineConfig config() {
    engine::EngineConfig c;
    c.assetDir = GLIMMER_SOURCE_ASSETS;
    c.seed = 7;
    return c;
}

// A level text: the keyword lines, then `rows` grid rows made by `code(r, c)`.
template <class Code>
std::string level(const std::string& keywords, int rows, Code code) {
    std::string text = keywords;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 11; ++c) text += std::to_string(code(r, c)) + (c < 10 ? " " : "\n");
    }
    return text;
}

class FieldBuildTest : public ::testing::Test {
protected:
    // A test that ends before the level plays must not leave its listener on the static event.
    void TearDown() override {
        flow::GameEvent::OnStatus().removeListener(listener_);
    }

    void open(const std::string& text) {
        testing::openLevelText(engine_, text);
        states_.push_back(flow::GameEvent::GameStatus());
        listener_ = flow::GameEvent::OnStatus().addListener([this](flow::GameState s) { states_.push_back(s); });
    }
    void playUntilPlaying() {
        ASSERT_TRUE(engine_.runUntil([] { return flow::GameEvent::GameStatus() == flow::GameState::Playing; }, 10));
        engine_.runFrames(10);
        flow::GameEvent::OnStatus().removeListener(listener_);
    }
    std::vector<Ball*> balls() {
        std::vector<Ball*> out;
        for (engine::GameObject* o : engine_.world().find("-Ball")->children())
            if (auto* b = o->getComponent<Ball>()) out.push_back(b);
        return out;
    }
    float lowestBall() {
        float y = 1e9f;
        for (Ball* b : balls()) y = std::min(y, b->gameObject().position().y);
        return y;
    }

    engine::Engine engine_{config()};
    std::vector<flow::GameState> states_;
    int listener_ = 0;
};

TEST_F(FieldBuildTest, DeepFieldScrollsItsLowestBallToTheLineAndOpensThePlay) {
    open(level("MODE 2\nSIZE 11/70\nLIMIT 0/21\nSTARS 100/200/300\n", 20, [](int r, int c) {
        return r == 3 && c == 4 ? 9 : 1 + (r + c) % 4;
    }));
    ASSERT_TRUE(creatorBall::Instance()->levelLoaded);
    playUntilPlaying();
    EXPECT_EQ(states_.front(), flow::GameState::WaitForPopup);
    ASSERT_GE(states_.size(), 3u);
    EXPECT_EQ(states_[1], flow::GameState::PrePlayBanner);
    EXPECT_EQ(states_[2], flow::GameState::Playing);
    EXPECT_FALSE(creatorBall::Instance()->levelMoving);
    EXPECT_EQ(balls().size(), 220u);
    EXPECT_NEAR(lowestBall(), creatorBall::kLowestBallY, 1e-3f);
    // The deepest ball lay below -0.3: one more cell row was added below the grid.
    EXPECT_EQ(creatorBall::Instance()->lastRow, creatorBall::rows + 1);
    EXPECT_EQ(LevelData::LimitAmount(), 21);
    EXPECT_EQ(LevelData::GetTotalTargetCount(), 1);
    // Every ball was bound to the cell it sits in.
    for (Ball* b : balls()) {
        ASSERT_TRUE(b->square);
        EXPECT_EQ(b->square->Busy(), b);
        EXPECT_NEAR(b->square->gameObject().position().y, b->gameObject().position().y, 1e-3f);
    }
}

TEST_F(FieldBuildTest, ShallowFieldStaysWhereItIsBuilt) {
    open(level("MODE 2\nSIZE 11/70\nLIMIT 0/15\nSTARS 100/200/300\n", 4, [](int r, int c) { return 1 + (r + 2 * c) % 3; }));
    const float before = engine_.world().find("-Meshes")->position().y;
    playUntilPlaying();
    EXPECT_NEAR(engine_.world().find("-Meshes")->position().y, before, 0.05f);
    EXPECT_EQ(creatorBall::Instance()->lastRow, creatorBall::rows);
}

TEST_F(FieldBuildTest, RoundLevelPlacesItsFirstRowInCellRowSixAndDoesNotScroll) {
    open(level("MODE 1\nSIZE 11/70\nLIMIT 0/30\nSTARS 100/200/300\n", 3, [](int r, int c) {
        return r == 1 && c == 5 ? 25 : 1 + c % 3;
    }));
    EXPECT_EQ(flow::GameEvent::GameStatus(), flow::GameState::PrePlayBanner);
    playUntilPlaying();
    const std::vector<Ball*> all = balls();
    ASSERT_EQ(all.size(), 33u);
    EXPECT_EQ(all.front()->square->row, 6);
    EXPECT_EQ(all.back()->square->row, 8);
    const auto centre = std::count_if(all.begin(), all.end(), [](Ball* b) { return b->gameObject().compareTag("centerball"); });
    EXPECT_EQ(centre, 1);
    EXPECT_FALSE(engine_.world().find("TopBorder")->parent());
    EXPECT_EQ(LevelData::GetTotalTargetCount(), 1);
    EXPECT_EQ(LevelData::GetTargetCount(), 0);
}

TEST_F(FieldBuildTest, TopLevelPutsAStarOnEveryEmptyCellOfTheFirstRow) {
    open(level("MODE 0\nSIZE 11/70\nLIMIT 0/30\nSTARS 100/200/300\n", 6, [](int r, int c) {
        return r == 0 && (c == 2 || c == 5 || c == 8) ? 0 : 1 + (r + c) % 5;
    }));
    playUntilPlaying();
    EXPECT_EQ(LevelData::GetTargetCount(), 3);
    EXPECT_EQ(LevelData::GetTotalTargetCount(), 6);
    int stars = 0;
    for (const auto& o : engine_.world().objects())
        if (o->name() == "TargetStar" && !o->isDestroyed()) {
            ++stars;
            EXPECT_EQ(o->parent()->name(), "-Meshes");
        }
    EXPECT_EQ(stars, 3);
    // The first row's balls count toward the goal; the others do not.
    for (Ball* b : balls()) EXPECT_EQ(b->isTarget, b->square->row == 0);
}

TEST_F(FieldBuildTest, UnreadableLevelShowsItsMessageAndBuildsNothing) {
    open("MODE 2\nSIZE 11/70\nLIMIT 0/x\n");
    engine_.runFrames(120);
    EXPECT_FALSE(creatorBall::Instance()->levelLoaded);
    EXPECT_TRUE(balls().empty());
    EXPECT_TRUE(creatorBall::Instance()->squares.empty());
    EXPECT_EQ(flow::GameEvent::GameStatus(), flow::GameState::WaitForPopup);
    EXPECT_TRUE(engine_.world().find("LevelLoadFailed"));
    engine_.input().keyDown("escape");
    engine_.frame();
    engine_.input().keyUp("escape");
    engine_.frame();
    EXPECT_EQ(engine_.world().sceneName(), "map");
}

}  // namespace
}  // namespace field
