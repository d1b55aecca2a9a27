// Real shots in a built game scene: the launch gate, a colour group removed one ball per physics
// step with rising scores, a shot that matches nothing, groups that lose their hold and fall, and
// falling balls caught by a catcher or lost off the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Rigidbody.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/ColorManager.h"
#include "field/LevelData.h"
#include "field/Square.h"
#include "field/mainscript.h"
#include "flow/GameEvent.h"
#include "field/ShotFixture.h"
#include "content/GameScene.h"
#include "engine/Snapshot.h"

namespace field {
namespace {

using engine::Vec2;

constexpr int kBlue = 1, kGreen = 2, kRed = 3, kPet = 9;

// A rescue level with one pet far left; `code(r, c)` gives the other cells' grid codes.
template <class Code>
std::string level(int rows, Code code) {
    // LIMIT 0/30 gives the 30 moves that the tests count down from. Cell (0, 0) is the pet
    // whatever `code` returns for it, so a rule such as "columns up to 2 are red" yields two reds,
    // not three.
    return "MODE 2\nSIZE 11/70\nLIMIT 0/30\nSTARS 100/200/300\n" +
           testing::gridRows(rows, [&code](int r, int c) { return r == 0 && c == 0 ? kPet : code(r, c); });
}

using ShotTest = testing::ShotFixture;

// The five refused releases leave the ball on the catapult, so the one case that fires must come
// last. Releases at y -2.5 and -3 are too low and those at 6 and 7 too high, while 2 lies inside
// the band. The last two cases share one point and differ only in the unsettled flag, so that flag
// alone explains the refusal.
TEST_F(ShotTest, ReleaseOutsideTheFiringBandOrWhileUnsettledDoesNotFire) {
    play(level(2, [](int, int) { return kBlue; }));
    struct Case {
        Vec2 at;
        bool unsettled;
        bool fires;
    };
    for (const Case c : {Case{{0, -2.5f}, false, false}, Case{{0.5f, -3.0f}, false, false}, Case{{0, 6.0f}, false, false},
                         Case{{0, 7.0f}, false, false}, Case{{0.3f, 2.0f}, true, false}, Case{{0.3f, 2.0f}, false, true}}) {
        Ball* b = catapultBall();
        ASSERT_NE(b, nullptr);
        const float moves = LevelData::LimitAmount();
        // Here a non-null newBall2 is what makes the field unsettled; which object it names does
        // not matter, so the catapult's own ball serves. It is cleared after each case so that it
        // cannot block the next one.
        mainscript::Instance()->newBall2 = c.unsettled ? &b->gameObject() : nullptr;
        shoot(c.at);
        EXPECT_EQ(b->launched, c.fires) << c.at.x << "," << c.at.y;
        // A refused release must not cost a move.
        EXPECT_EQ(LevelData::LimitAmount(), c.fires ? moves - 1 : moves);
        mainscript::Instance()->newBall2 = nullptr;
    }
}

// A press that began before play (during the pre-play banner) fires nothing when it is let go in
// play; the next press does.
TEST_F(ShotTest, APressBegunBeforePlayDoesNotFireWhenLetGoInPlay) {
    // The level is opened directly because play() returns only once Playing is reached, when the
    // banner has already gone.
    testing::openLevelText(engine_, level(2, [](int, int) { return kBlue; }));
    ASSERT_TRUE(engine_.runUntil([] { return flow::GameEvent::GameStatus() == flow::GameState::PrePlayBanner; }, 10));
    engine_.input().pointerDown({0.3f, -1.5f});
    engine_.runFrames(2);
    ASSERT_TRUE(engine_.runUntil([this] {
        return flow::GameEvent::GameStatus() == flow::GameState::Playing && catapultBall() && catapultBall()->newBall;
    }, 10));
    Ball* b = catapultBall();
    // The pointer is let go at a point that does fire a shot in play, so the refusal can only come
    // from when the press began. The second shot below uses the same point to show it.
    engine_.input().pointerMove({0.3f, 2.0f});
    engine_.input().pointerUp();
    engine_.runFrames(2);
    EXPECT_FALSE(b->launched);
    EXPECT_EQ(LevelData::LimitAmount(), 30);
    shoot({0.3f, 2.0f});
    EXPECT_TRUE(b->launched);
    EXPECT_EQ(LevelData::LimitAmount(), 29);
}

// The fired ball and its two neighbours make a group of three, enough to be removed. The scores
// are 20, 30 and 40, so the total rises by 90, and the steps recorded for the removals must be
// consecutive.
TEST_F(ShotTest, RedLandingByTwoRedsRemovesThreeOneStepApartWithRisingScores) {
    play(level(1, [](int, int c) { return c == 5 || c == 6 ? kRed : kBlue; }));
    Ball* left = ballAt(0, 5);
    Ball* right = ballAt(0, 6);
    ASSERT_TRUE(left && right);
    Ball* fired = catapultBall();
    // The colour is forced so that the test does not depend on which colour the catapult ball was
    // given.
    fired->getComponent<ColorManager>()->SetColor(ItemColor::RED);
    // The removed balls cease to exist during the test, so they are watched through handles, which
    // turn false, and not through the raw pointers.
    const engine::Handle<Ball> firedH(fired), leftH(left), rightH(right);
    const Vec2 between = (left->gameObject().position().xy() + right->gameObject().position().xy()) * 0.5f;
    const int before = mainscript::Score();
    recordRemovals();
    bool firedFirst = false;
    // This listener is added after the recorder and counts on running after it: removals_ then
    // holds one entry during the first removal. At that moment the fired ball must be marked
    // destroyed and both neighbours untouched. It captures locals, so it is removed before the
    // test ends.
    const int probe = Ball::OnDestroy().addListener(
        [&] (ItemColor) {
            if (removals_.size() == 1) firedFirst = firedH && firedH->Destroyed() && !leftH->Destroyed() && !rightH->Destroyed();
        },
        nullptr);
    // The aim point is midway between the two reds and 0.6 below their centres, so the ball comes
    // up to touch both.
    shoot(between - Vec2{0, 0.6f});
    settle();
    Ball::OnDestroy().removeListener(probe);
    ASSERT_EQ(removals_.size(), 3u);
    EXPECT_TRUE(firedFirst);
    for (const Removal& r : removals_) EXPECT_EQ(r.color, ItemColor::RED);
    EXPECT_EQ(removals_[1].step - removals_[0].step, 1);
    EXPECT_EQ(removals_[2].step - removals_[1].step, 1);
    EXPECT_EQ(mainscript::Score() - before, 20 + 30 + 40);
    EXPECT_FALSE(leftH);
    EXPECT_FALSE(rightH);
    EXPECT_EQ(mainscript::Instance()->ComboCount(), 1);  // one group found, one combo step
}

// A removal of more than ten balls may show the "perfect" badge at each of its steps; three never do.
TEST_F(ShotTest, PerfectBadgeShowsForAGroupOfMoreThanTenOnly) {
    struct Case {
        int reds;  // red balls in row 0 beside the pet; the fired red joins them
        bool shown;
    };
    // With the fired ball the groups count 2 + 1 = 3 and 10 + 1 = 11, one on each side of the
    // limit of ten. Ten reds and the pet fill the row of 11 cells.
    for (const Case c : {Case{2, false}, Case{10, true}}) {
        SCOPED_TRACE(c.reds);
        play(level(1, [&c](int, int col) { return col <= c.reds ? kRed : kBlue; }));
        engine::GameObject* badge = mainscript::Instance()->perfect.get();
        ASSERT_NE(badge, nullptr);
        ASSERT_FALSE(badge->activeSelf());
        catapultBall()->getComponent<ColorManager>()->SetColor(ItemColor::RED);
        recordRemovals();
        // Subtracting a negative x moves the aim 0.3 to the right, away from the pet in column 0,
        // and 0.6 down.
        shoot(ballAt(0, 1)->gameObject().position().xy() - Vec2{-0.3f, 0.6f});
        bool shown = false;
        // settle() would not do here: the badge may be hidden again by the time play resumes, so
        // it is looked at on each check and once seen stays noted.
        engine_.runUntil([&] {
            shown = shown || badge->activeSelf();
            return flow::GameEvent::GameStatus() == flow::GameState::Playing && !mainscript::Instance()->newBall;
        }, 10);
        EXPECT_EQ(removals_.size(), static_cast<std::size_t>(c.reds + 1));
        EXPECT_EQ(shown, c.shown);
        // The next case records afresh. With the old listener still attached each removal would be
        // stored twice, and without the clear the three entries of the first case would be added
        // to the eleven of the second.
        Ball::OnDestroy().removeListener(listener_);
        removals_.clear();
    }
}

// The snapshot writes the moves, a count, as a whole number before and after a shot.
TEST_F(ShotTest, TheSnapshotWritesTheMovesAsAnInteger) {
    play(level(1, [](int, int) { return kGreen; }));
    engine::Snapshot snapshot;
    // The fields are added once and read twice, so the second read must show the live value and
    // not the one from the time of adding.
    content::addGameSnapshotFields(snapshot, engine_.world());
    auto expectMoves = [&snapshot](int left) {
        const std::optional<engine::Json> moves = snapshot.field("moves");
        ASSERT_TRUE(moves);
        // The type needs its own check because a JSON 30.0 compares equal to the integer 30.
        EXPECT_TRUE(moves->is_number_integer()) << moves->dump();
        EXPECT_EQ(*moves, left);
    };
    expectMoves(30);
    // A red ball among greens removes nothing, so the shot changes the move count without clearing
    // the field.
    catapultBall()->getComponent<ColorManager>()->SetColor(ItemColor::RED);
    shoot({0.3f, 2.0f});
    settle();
    expectMoves(29);
}

// Two reds together are one short of a group, so both stay and the score does not change.
TEST_F(ShotTest, RedLandingByOneRedRemovesNothingAndResetsTheCombo) {
    play(level(1, [](int, int c) { return c == 5 ? kRed : kBlue; }));
    Ball* red = ballAt(0, 5);
    ASSERT_NE(red, nullptr);
    Ball* fired = catapultBall();
    fired->getComponent<ColorManager>()->SetColor(ItemColor::RED);
    // The combo starts at 3 because a reset to 0 could not be told from a combo that never began.
    mainscript::Instance()->setComboCount(3);
    const int before = mainscript::Score();
    recordRemovals();
    shoot(red->gameObject().position().xy() - Vec2{0, 0.6f});
    settle();
    EXPECT_TRUE(removals_.empty());
    EXPECT_EQ(mainscript::Score(), before);
    EXPECT_EQ(mainscript::Instance()->ComboCount(), 0);
    ASSERT_TRUE(engine::Handle<Ball>(fired));
    // A ball that matched nothing becomes part of the field: it moves to the layer of resting
    // balls and has a square of its own.
    EXPECT_EQ(fired->gameObject().layer(), Ball::kBallLayer);
    EXPECT_NE(fired->square.get(), nullptr);
}

// The greens touch the top row only through the blue ball in column 5. The check for unsupported
// balls runs once with that ball and once without it, so the fall is shown to come from the lost
// support and not from the check itself.
TEST_F(ShotTest, GroupHeldOnlyThroughARemovedBallFalls) {
    // Row 0: the pet far left and one blue ball in the middle; row 1: greens hanging from it.
    play(level(2, [](int r, int c) {
        if (r == 0) return c == 5 ? kBlue : 0;
        return c >= 4 && c <= 6 ? kGreen : 0;
    }));
    Ball* support = ballAt(0, 5);
    ASSERT_NE(support, nullptr);
    std::vector<engine::Handle<Ball>> hanging;
    for (int c = 4; c <= 6; ++c)
        if (Ball* b = ballAt(1, c)) hanging.emplace_back(b);
    ASSERT_EQ(hanging.size(), 3u);
    const engine::Handle<Ball> pet(ballAt(0, 0));
    ASSERT_TRUE(pet);

    // While the support is there, settling lets nothing fall.
    mainscript::Instance()->SeekAndDestroyAloneBall();
    engine_.runFrames(60);
    for (auto& h : hanging) EXPECT_FALSE(h->falling);

    // The support is removed directly and not by a shot, so the search for unsupported balls has
    // to be started by hand.
    support->destroy(true);
    mainscript::Instance()->SeekAndDestroyAloneBall();
    engine_.runFrames(60);
    for (auto& h : hanging) {
        ASSERT_TRUE(h);
        EXPECT_TRUE(h->falling);
        // A falling ball must leave the field completely: new layer, no parent and another tag, so
        // that searches for resting balls no longer find it.
        EXPECT_EQ(h->gameObject().layer(), Ball::kFallingLayer);
        EXPECT_EQ(h->gameObject().parent(), nullptr);
        EXPECT_EQ(h->gameObject().tag(), "Destroy");
    }
    EXPECT_FALSE(pet->falling);  // the top row is held by the top edge
    // Falling balls are destroyed in the end, which empties the handles. The checks above
    // therefore have to come first, while the balls still exist.
    ASSERT_TRUE(engine_.runUntil([&] { return std::none_of(hanging.begin(), hanging.end(), [](auto& h) { return bool(h); }); }, 5));
}

TEST_F(ShotTest, FallingBallScoresInACatcherAndVanishesWithoutScoreWhenItMisses) {
    play(level(2, [](int r, int c) { return r == 1 && (c == 4 || c == 6) ? kGreen : kBlue; }));
    struct Case {
        int row, col;
        float x;
        bool caught;
    };
    for (const Case c : {Case{1, 4, -2.75f, true}, Case{1, 6, 2.75f, true}, Case{0, 5, 1.2f, false}}) {
        Ball* b = ballAt(c.row, c.col);
        ASSERT_NE(b, nullptr);
        const engine::Handle<Ball> h(b);
        const int before = mainscript::Score();
        b->StartFall();
        // Each ball is moved just above the catchers and its speed is cleared, so it drops
        // straight down at the chosen x whatever motion it had before.
        b->gameObject().setPosition({c.x, -4.0f, 0});
        b->getComponent<engine::Rigidbody>()->setVelocity({0, 0});
        // Keeps the lowest height seen while the ball existed, since its position cannot be read
        // once it is gone. A caught ball ends above -7, and a missed one has to get down to -15.5
        // before it vanishes.
        float lowest = 0;
        ASSERT_TRUE(engine_.runUntil([&] {
            if (h) lowest = std::min(lowest, h->gameObject().position().y);
            return !h;
        }, 5));
        EXPECT_EQ(mainscript::Score() - before, c.caught ? 10 : 0) << c.x;
        if (c.caught) EXPECT_GT(lowest, -7.0f);
        else EXPECT_LE(lowest, -15.5f);
    }
}

TEST_F(ShotTest, FlightSpeedIsKeptBetween15And20AndNeverCreepsUpSlowly) {
    play(level(1, [](int, int c) { return c == 5 ? kRed : kBlue; }));
    struct Case {
        Vec2 v;
        Vec2 expected;
    };
    for (const Case c : {Case{{0, 12}, {0, 15}}, Case{{0, 30}, {0, 20}}, Case{{-16, 0}, {-16, 0}},
                         Case{{14.9f, 1.0f}, {14.9f * 15 / Vec2{14.9f, 1.0f}.length(), 1.7f}}}) {
        Ball* b = mainscript::Instance()->createFirstBall({0, -2, 0});
        ASSERT_NE(b, nullptr);
        b->StartBall({0, 3, 0}, nullptr, false, false);
        auto* body = b->getComponent<engine::Rigidbody>();
        stepOnce();  // the launch push acts in the first step
        // The first step has already moved the ball, so it is put back and given the case's
        // velocity; the next step then shows the speed rule alone.
        b->gameObject().setPosition({0, -2, 0});
        body->setVelocity(c.v);
        stepOnce();
        EXPECT_NEAR(body->velocity().x, c.expected.x, 1e-3) << c.v.x << "," << c.v.y;
        EXPECT_NEAR(body->velocity().y, c.expected.y, 1e-3) << c.v.x << "," << c.v.y;
        engine_.world().destroy(&b->gameObject());
        // Both slots are emptied with the ball so that the next case does not start with one
        // pending, and the two frames let the destruction finish.
        mainscript::Instance()->newBall2 = nullptr;
        mainscript::Instance()->newBall = nullptr;
        engine_.runFrames(2);
    }
}

// The heading decides, not the contact: a ball already moving away from the wall it touches keeps
// its course, otherwise it would be turned back into the wall.
TEST_F(ShotTest, BallBouncesOnlyOffTheWallItMovesTowards) {
    play(level(1, [](int, int c) { return c == 5 ? kRed : kBlue; }));
    struct Case {
        bool left;
        float targetX;
        bool bounces;
    };
    for (const Case c : {Case{true, -1, true}, Case{true, 1, false}, Case{false, 1, true}, Case{false, -1, false}}) {
        Ball* b = mainscript::Instance()->createFirstBall({0, -2, 0});
        ASSERT_NE(b, nullptr);
        b->StartBall({0, 3, 0}, nullptr, false, false);
        // The ball is set 0.01 beyond the border in each case, so the cases on one side differ
        // only in their direction.
        b->gameObject().setPosition({c.left ? b->leftBorder - 0.01f : b->rightBorder + 0.01f, 0, 0});
        b->target = {c.targetX, 3, 0};
        b->getComponent<engine::Rigidbody>()->setVelocity({c.targetX * 15, 3});
        b->triggerEnter();
        // A bounce mirrors the target and the velocity together: at the left wall, target x -1 and
        // speed -15 become 1 and 15. If only one changed, the ball's aim and its motion would
        // disagree.
        EXPECT_EQ(b->target.x, c.bounces ? -c.targetX : c.targetX);
        EXPECT_EQ(b->getComponent<engine::Rigidbody>()->velocity().x, (c.bounces ? -c.targetX : c.targetX) * 15);
        engine_.world().destroy(&b->gameObject());
        mainscript::Instance()->newBall2 = nullptr;
        mainscript::Instance()->newBall = nullptr;
        engine_.runFrames(2);
    }
}

// Grid code 8 gives the unbreakable ball. An unforced removal leaves it in place, and a forced one
// destroys it and scores 10 once, although it is asked for twice.
TEST_F(ShotTest, UnbreakableSurvivesUnlessForcedAndASecondRemovalChangesNothing) {
    play(level(1, [](int, int c) { return c == 5 ? 8 : kBlue; }));
    Ball* steel = ballAt(0, 5);
    ASSERT_NE(steel, nullptr);
    const engine::Handle<Ball> steelH(steel);
    bool ran = false;
    // The callback runs even though the ball survives, so a caller that waits for the removal to
    // finish is not left waiting.
    steel->destroy(false, nullptr, [&] { ran = true; });
    engine_.runFrames(2);
    ASSERT_TRUE(steelH);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(steel->Destroyed());

    const int before = mainscript::Score();
    steel->destroy(true);
    bool secondRan = false;
    // The ball is still there to be called, because a removal under way needs frames to finish;
    // the second request must neither run its callback nor add to the score.
    steel->destroy(true, nullptr, [&] { secondRan = true; });
    EXPECT_FALSE(secondRan);
    engine_.runFrames(2);
    EXPECT_FALSE(steelH);
    EXPECT_EQ(mainscript::Score() - before, 10);
}

// A rescued pet raises the goal count and gives no points. The count must go up by one although
// destroy() is called twice, and the pet must still exist after three frames because it flies to
// the icon before it disappears.
TEST_F(ShotTest, RescuedPetFliesToTheGoalIconAndCountsOnce) {
    play(level(1, [](int, int) { return kBlue; }));
    Ball* pet = ballAt(0, 0);
    ASSERT_NE(pet, nullptr);
    ASSERT_TRUE(pet->isTarget);
    const engine::Handle<Ball> h(pet);
    const int count = LevelData::GetTargetCount();
    const int score = mainscript::Score();
    pet->destroy();
    pet->destroy();
    engine_.runFrames(3);
    ASSERT_TRUE(h);  // still on its way
    EXPECT_TRUE(engine_.runUntil([&] { return !h; }, 1.0f));
    EXPECT_EQ(LevelData::GetTargetCount(), count + 1);
    EXPECT_EQ(mainscript::Score(), score);
}

}  // namespace
}  // namespace field

namespace field {
namespace {

// This shot never touches a ball, so no landing can end it. The game must still return to Playing,
// destroy the ball and put a new one on the catapult.
TEST_F(ShotTest, FiredBallThatLeavesTheFieldWithoutASeatStillEndsTheShot) {
    play(level(1, [](int, int c) { return c == 5 ? kBlue : 0; }));
    Ball* shot = catapultBall();
    const engine::Handle<Ball> shotH(shot);
    // Straight down past the launcher: it reaches the bottom edge without touching a ball.
    shot->StartBall({shot->gameObject().position().x, -9, 0}, nullptr, false, true);
    // The status has to be blocked before settle() is called, or the wait could end at once on the
    // Playing state from before the shot.
    ASSERT_EQ(flow::GameEvent::GameStatus(), flow::GameState::BlockedGame);
    settle();
    EXPECT_FALSE(shotH);
    ASSERT_TRUE(engine_.runUntil([this] { return catapultBall() != nullptr; }, 5));
}

}  // namespace
}  // namespace field

namespace field {
namespace {

// The row has 11 cells and only 9 are filled, so the count starts at 2 and no star raises it
// afterwards. An empty field must win all the same, with the count brought up to the total.
TEST_F(ShotTest, TopFieldLeftWithNoBallIsWonEvenWhenSomeBallsLeftNoStar) {
    play("MODE 0\nSIZE 11/70\nLIMIT 0/30\nSTARS 10/20/30\n" + testing::gridRows(1, [](int, int c) { return c < 9 ? kBlue : 0; }));
    ASSERT_EQ(LevelData::GetTargetCount(), 2);  // the two empty cells of the top row
    // 50 lies above the last STARS figure, 30, so a low score cannot be what holds the win back.
    mainscript::setScore(50);
    // The whole row goes at once without its stars (as when a flood and a fall take everything).
    for (int c = 0; c < 9; ++c) engine_.world().destroy(&ballAt(0, c)->gameObject());
    ASSERT_TRUE(engine_.runUntil([] { return flow::GameEvent::GameStatus() == flow::GameState::WinProccess; }, 5));
    EXPECT_EQ(LevelData::GetTargetCount(), LevelData::GetTotalTargetCount());
}

}  // namespace
}  // namespace field
