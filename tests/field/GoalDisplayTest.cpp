// The goal display: the head-up counters (the goal count of every goal kind, the moves alert), the
// score bar with its star marks, the goal icon, the rescued animals that parachute down, the round
// field's rotator, the "perfect" badge and the line across the field. Pure rules are checked over
// tables; the components run in a bare world or in the real game scene.

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include <fstream>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/LineRenderer.h"
#include "engine/PreferenceStore.h"
#include "engine/Slider.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/Counter.h"
#include "field/Cub.h"
#include "field/FieldFixture.h"
#include "field/LevelData.h"
#include "field/LevelSessionHolder.h"
#include "field/LockLevelRounded.h"
#include "field/Perfect.h"
#include "field/ProgressBarScript.h"
#include "field/RemainLine.h"
#include "field/TargetIcon.h"
#include "field/cub_in_bubble.h"
#include "field/mainscript.h"
#include "flow/GameEvent.h"
#include "flow/MenuManager.h"
#include "flow/MenuPlay.h"

namespace field {
namespace {

using engine::GameObject;
using flow::GameState;

// The engine reads its assets from the source tree, and a fixed seed starts its random sequence at
// the same point in each run, so a failing random pick can be repeated.
engine::EngineConfig config() {
    engine::EngineConfig c;
    c.assetDir = GLIMMER_SOURCE_ASSETS;
    c.seed = 11;
    return c;
}

// Cell codes as the gridRows callbacks below return them into a level text: three plain colours
// and one pet. A pet cell becomes a ball whose ItemKind has the type Cub, which is how pets()
// finds it.
constexpr int kRed = 3, kBlue = 1, kYellow = 5, kPetBlue = 9;

// ---- pure rules ------------------------------------------------------------------------------

TEST(GoalDisplayRules, StarMarksSitAtTheirWholePercentOfTheThreeStarScore) {
    struct Case {
        float width;
        int star, star3;
        float x;
    };
    // The mark's x is width * percent / 100 - width / 2, measured from the bar's centre, with the
    // percent cut to a whole number first. So 1000 of 3000 on a 300 wide bar is 33 %, 99 - 150 =
    // -51, and not the -50 of an exact third. A star equal to star3 lands on the right end, as 180
    // on the 360 wide bar.
    const Case cases[] = {
        {300, 1000, 4000, -75}, {300, 2000, 4000, 0},   // a quarter and a half of the bar
        {300, 1000, 3000, -51}, {300, 2000, 3000, 48},  // 33 % and 66 %, whole percents
        {300, 1000, 0, -150},   {300, 2000, 0, -150},   // no three-star score: the bar's left end
        {360, 500, 1500, -61.2f}, {360, 1500, 1500, 180},
        // thresholds near the top of int do not overflow
        {300, INT_MAX / 2, INT_MAX - 1, 0}, {300, INT_MAX - 1, INT_MAX, 147},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ProgressBarScript::markX(c.width, c.star, c.star3), c.x, 1e-3f) << c.star << "/" << c.star3;
}

TEST(GoalDisplayRules, MovesAlertOnlyAtFiveOrFewerWhilePlaying) {
    struct Case {
        float moves;
        GameState state;
        bool alert;
    };
    // The limit is inclusive and has no lower end: 5 and 0 both alert while 6 does not. The state
    // must be Playing as well, so the low counts in the last four rows stay quiet.
    const Case cases[] = {{6, GameState::Playing, false},        {5, GameState::Playing, true},
                          {1, GameState::Playing, true},         {0, GameState::Playing, true},
                          {5, GameState::BlockedGame, false},    {3, GameState::Pause, false},
                          {2, GameState::PreFailed, false},      {4, GameState::PrePlayBanner, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Counter::movesAlert(c.moves, c.state), c.alert) << c.moves << " " << flow::gameStateName(c.state);
}

TEST(GoalDisplayRules, TargetTextIsCountOverTotal) {
    EXPECT_EQ(Counter::targetText(0, 5), "0/5");
    // The count is not capped at the total, so one rescue more than needed is shown as it is.
    EXPECT_EQ(Counter::targetText(6, 5), "6/5");
    EXPECT_EQ(Counter::targetText(3, 6), "3/6");
}

TEST(GoalDisplayRules, RotatorTurnsAQuarterOfTheHitAngleNegatedRightOfItsCentre) {
    // The angle lies between a, from the hit to the catapult, and b, from the pivot to the hit.
    // For the hit (-1, 1) that gives a = (0 + 1, -4 - 1) and b = (-1 - 0, 1 - 2), with a cosine of
    // 4 / (sqrt(26) * sqrt(2)) = 0.555. A quarter of the 56.31 degrees is about 14.08.
    const engine::Vec2 catapult{0, -4}, pivot{0, 2};
    struct Case {
        engine::Vec2 hit;
        float angle;
    };
    // Left of the centre: a = (1, -5) against b = (-1, -1) is 56.31 degrees; mirrored on the right.
    const Case cases[] = {{{-1, 1}, 56.3099f / 4}, {{1, 1}, -56.3099f / 4},
                          // above the centre, exactly at its x: 180 degrees, not negated
                          {{0, 4}, 180.0f / 4},
                          // below the centre on the launcher's line: no angle
                          {{0, 0}, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(LockLevelRounded::turnAngle(catapult, c.hit, pivot), c.angle, 1e-3f) << c.hit.x << "," << c.hit.y;
}

TEST(GoalDisplayRules, RotationEasesTowardItsTargetAlongTheShorterWay) {
    // Each step closes part of the gap and never overshoots; it settles on the target.
    float r = 0;
    float gap = 20;
    // Ten seconds in steps of a sixtieth. The gap of the step before is the bound for the next
    // one, so a step that overshoots by more than the old gap, or drifts away, fails at once; the
    // small slack is for float rounding.
    for (int i = 0; i < 600; ++i) {
        r = LockLevelRounded::easeToward(r, -20, 1.0f / 60);
        EXPECT_LE(std::fabs(r + 20), gap + 1e-4f);
        gap = std::fabs(r + 20);
    }
    EXPECT_TRUE(LockLevelRounded::sameRotation(r, -20));
    // From 170 to -170 the short way is 20 degrees upward, and the result is 190 rather than the
    // equal angle -170: the value is not wrapped back into a half turn. Code that compares
    // rotations therefore has to go through sameRotation. The step of one full second closes the
    // whole gap.
    EXPECT_NEAR(LockLevelRounded::easeToward(170, -170, 1), 190, 1e-3f);  // across the half turn
    // A step of no time leaves the rotation where it was.
    EXPECT_NEAR(LockLevelRounded::easeToward(10, 30, 0), 10, 1e-4f);
    EXPECT_FALSE(LockLevelRounded::sameRotation(0, 1));
    // Rotations are compared modulo a full turn, so 5 and 365 match although the numbers differ by
    // 360, while a single degree is already a difference.
    EXPECT_TRUE(LockLevelRounded::sameRotation(5, 365));
}

// The first argument is the camera's half height, the second the height the line already has. Half
// heights 5 and 6 have fixed places that replace the given 1.0; for 6.83 the line keeps its own
// 5.17.
TEST(GoalDisplayRules, LineHeightByCameraHalfHeight) {
    EXPECT_FLOAT_EQ(RemainLine::heightFor(5, 1.0f), 5.8f);
    EXPECT_FLOAT_EQ(RemainLine::heightFor(6, 1.0f), 6.7f);
    EXPECT_FLOAT_EQ(RemainLine::heightFor(6.83f, 5.17f), 5.17f);
}

TEST(GoalDisplayRules, AnimalsLowerAndFurtherRightAreDrawnInFront) {
    EXPECT_EQ(Cub::drawingOrder(0.9f, -3.5f), 46);   // |−35| + 2 + 9
    // The sum 27 + 2 + 30.8 is 59.8 and is cut to 59, not rounded to 60. The points used here are
    // corners of the landing area that the parachute test checks.
    EXPECT_EQ(Cub::drawingOrder(3.08f, -2.7f), 59);  // 27 + 2 + 30.8
    // Only the height differs here: 34 against 28 tenths below zero, so the lower animal gets the
    // larger order. The next check holds the height and varies x.
    EXPECT_GT(Cub::drawingOrder(2.0f, -3.4f), Cub::drawingOrder(2.0f, -2.8f));
    EXPECT_GT(Cub::drawingOrder(2.5f, -3.0f), Cub::drawingOrder(1.0f, -3.0f));
}

// ---- components in a bare world ------------------------------------------------------------

class GoalDisplayWorld : public ::testing::Test {
protected:
    engine::World& world() { return engine_.world(); }
    // GoogleTest builds a new fixture object for each test, so each one gets an engine and a world
    // of its own and leaves no objects behind for the next.
    engine::Engine engine_{config()};
};

TEST_F(GoalDisplayWorld, BarPlacesItsStarMarksAndFillsUpToFull) {
    // The bar takes its star thresholds from the level session, which no level has set up here.
    // The holder is created and filled before the frame below, in which the bar starts.
    LevelSession& session = world().createObject("Session")->addComponent<LevelSessionHolder>()->session;
    session.settings.stars = {1000, 2000, 4000};
    engine::Canvas* canvas = engine::Canvas::create(world());
    engine::UiRect* bar = engine::UiRect::create(world(), "ProgressBar", &canvas->gameObject());
    bar->centered({300, 40});
    auto* slider = bar->gameObject().addComponent<engine::Slider>();
    // The slider starts full and the marks start far off at x = 999, so the checks below can only
    // pass if the script itself empties the bar and places the marks.
    slider->setValue(1);
    for (const char* name : {"Star1", "Star2"})
        engine::UiRect::create(world(), name, &bar->gameObject())->setAnchoredPosition({999, 7});
    auto* script = bar->gameObject().addComponent<ProgressBarScript>();
    engine_.frame();

    ASSERT_EQ(ProgressBarScript::Instance(), script);
    // maxWidth is the slider value of a full bar and not a length: it is 1 although the bar is 300
    // units wide.
    EXPECT_FLOAT_EQ(script->maxWidth, 1);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    const engine::UiRect& s1 = *bar->gameObject().findChild("Star1")->getComponent<engine::UiRect>();
    const engine::UiRect& s2 = *bar->gameObject().findChild("Star2")->getComponent<engine::UiRect>();
    EXPECT_NEAR(s1.anchoredPosition().x, -75, 1e-3f);
    EXPECT_NEAR(s2.anchoredPosition().x, 0, 1e-3f);
    EXPECT_FLOAT_EQ(s1.anchoredPosition().y, 7);  // the height is kept
    // Measured from the bar's centre: on screen the first mark is a quarter along the bar.
    const engine::Rect b = bar->screenRect(), m = s1.screenRect();
    EXPECT_NEAR((m.x + m.w / 2 - b.x) / b.w, 0.25f, 1e-3f);

    // Values up to 1 pass through unchanged, so 0.99 is not yet shown as full, and 1.7 is held at
    // 1.
    for (const auto& [x, shown] : std::vector<std::pair<float, float>>{{0.25f, 0.25f}, {0.99f, 0.99f}, {1.0f, 1.0f}, {1.7f, 1.0f}}) {
        script->UpdateDisplay(x);
        EXPECT_FLOAT_EQ(slider->value(), shown) << x;
    }
}

TEST_F(GoalDisplayWorld, PerfectBadgeShowsOneOfItsPicturesAtNativeSizeForTwoSeconds) {
    engine::Canvas* canvas = engine::Canvas::create(world());
    engine::UiRect* r = engine::UiRect::create(world(), "Perfect", &canvas->gameObject());
    r->centered({10, 10});
    GameObject& badge = r->gameObject();
    // The badge is switched off before Perfect is added, so its list of pictures is filled in
    // before the first time it is shown, and each setActive(true) below starts a showing.
    badge.setActive(false);
    auto* image = badge.addComponent<engine::Image>("");
    auto* perfect = badge.addComponent<Perfect>();
    perfect->images = {"hud/perfect_rosette", "hud/perfect_burst"};
    engine_.frame();

    // Three rounds show that the badge can be used again after it has hidden itself: the picture,
    // the size and the two seconds have to be right each time.
    for (int shown = 0; shown < 3; ++shown) {
        badge.setActive(true);
        // Which picture comes up is left open, so membership in the list is checked rather than
        // one name.
        ASSERT_TRUE(std::find(perfect->images.begin(), perfect->images.end(), image->art()) != perfect->images.end());
        const engine::Vec2 native = engine::Image::nativeSize(image->art());
        // A floor on the native size keeps the two comparisons below from passing on an empty
        // size, and it also differs from the 10 by 10 the rectangle started with.
        EXPECT_GT(native.x, 100);
        EXPECT_FLOAT_EQ(r->sizeDelta().x, native.x);
        EXPECT_FLOAT_EQ(r->sizeDelta().y, native.y);
        engine_.runFrames(114);  // 1.9 s
        EXPECT_TRUE(badge.activeSelf()) << "hidden before two seconds";
        // Frames are a sixtieth of a second, so these twelve bring the total to 126 frames or 2.1
        // s. The badge has to go out between 1.9 s and this point.
        engine_.runFrames(12);
        EXPECT_FALSE(badge.activeSelf()) << "still shown after two seconds";
    }
}

TEST_F(GoalDisplayWorld, LineMovesToItsPlaceOnClassicScreensAndSpansTheField) {
    struct Case {
        float halfHeight, startY, y;
    };
    for (const Case& c : {Case{5, 1, 5.8f}, Case{6, 1, 6.7f}, Case{6.83f, 5.17f, 5.17f}}) {
        engine_.camera().halfHeight = c.halfHeight;
        GameObject* o = world().createObject("RemainLine");
        // The object stands at x = 2, yet the ends are expected at -8 and 8: the span does not
        // shift with the object. Only y is taken over into both points.
        o->setPosition({2, c.startY, 0});
        auto* line = o->addComponent<engine::LineRenderer>();
        o->addComponent<RemainLine>();
        engine_.frame();
        EXPECT_FLOAT_EQ(o->position().y, c.y);
        ASSERT_EQ(line->positionCount(), 2u);
        EXPECT_FLOAT_EQ(line->positions()[0].x, -8);
        EXPECT_FLOAT_EQ(line->positions()[1].x, 8);
        EXPECT_FLOAT_EQ(line->positions()[0].y, c.y);
        EXPECT_FLOAT_EQ(line->positions()[1].y, c.y);
        world().destroy(o);
        // A frame runs after the destroy, before the next case creates another object under the
        // same name.
        engine_.frame();
    }
}

TEST_F(GoalDisplayWorld, WaitingAnimalStirsEveryTenToNineteenSeconds) {
    GameObject* o = world().createObject("cub");
    auto* anim = o->addComponent<engine::Animator>();
    engine::AnimationClip stir = engine::clips::pulse(1.1f, 0.3f);
    engine::AnimationClip rest;
    rest.loop = true;
    anim->addState("Rest", rest);
    anim->addState("Stir", stir);
    anim->setDefaultState("Rest");
    // The component is expected to fire the "idle" trigger, which leads to the Stir state here.
    // Rest loops as the default state, so anything seen in Stir was caused by the trigger.
    anim->mapTrigger("idle", "Stir");
    o->addComponent<cub_in_bubble>();
    std::vector<float> stirs;
    bool was = false;
    const float t0 = engine_.time();
    while (engine_.time() - t0 < 80) {
        engine_.frame();
        const bool now = anim->currentState() == "Stir";
        // A stir lasts for several frames, so only the change into the state is recorded; counting
        // each frame spent in it would give gaps close to zero.
        if (now && !was) stirs.push_back(engine_.time() - t0);
        was = now;
    }
    // With at most 19 seconds between stirs, the fourth comes by 4 * 19 = 76 s, inside the 80 s
    // watched.
    ASSERT_GE(stirs.size(), 4u);
    float last = 0;
    for (float t : stirs) {
        // The first gap is measured from the start of the watch, so the wait before the first stir
        // has to keep the same limits. The slack of 0.05 s covers three frames of rounding to
        // whole frames.
        EXPECT_GE(t - last, 10.0f - 0.05f);
        EXPECT_LE(t - last, 19.0f + 0.05f);
        last = t;
    }
}

// ---- in the real game scene ------------------------------------------------------------------

class GoalDisplayScene : public GoalDisplayWorld {
protected:
    // Opens a level from text and returns once play has begun, with half a second more to settle.
    // An ASSERT in a void helper leaves only the helper, so after a failed open the test body
    // still goes on.
    void open(const std::string& text) {
        testing::openLevelText(engine_, text);
        ASSERT_TRUE(engine_.runUntil([] { return flow::GameEvent::GameStatus() == GameState::Playing; }, 10));
        engine_.runFrames(30);
    }
    // Level n played from a test level file of tests/levels.
    void openLevel(int n, const std::string& file) {
        std::ifstream in(std::string(GLIMMER_TEST_LEVELS) + "/" + file);
        std::stringstream text;
        text << in.rdbuf();
        // A file that can't be opened reads as an empty text; stopping here names the file instead
        // of failing later on an odd level.
        ASSERT_FALSE(text.str().empty()) << file;
        // The level's resource text and the number of the level to open are both set before the
        // game scene loads, because the scene is built from them. Setting them after loadScene has
        // been applied would leave the former level in play.
        engine_.resources().overrideText(LevelData::LevelResourcePath(n), text.str());
        engine_.prefs().setInt("OpenLevel", n);
        content::registerScenes(world());
        world().loadScene(content::kGameScene);
        // Carries out the requested scene change now, so the frame after it already runs in the
        // new scene.
        world().applyPendingLoad();
        engine_.frame();
        ASSERT_TRUE(engine_.runUntil([] { return flow::GameEvent::GameStatus() == GameState::Playing; }, 10));
        engine_.runFrames(30);
    }
    engine::Text* counter(const std::string& name) {
        GameObject* o = findCounter(name);
        return o ? o->getComponent<engine::Text>() : nullptr;
    }
    // Searches the Counter components and not the whole world by name, so an unrelated object of
    // the same name is not picked up. The result is null when no counter has the name, and
    // counter() passes that on.
    GameObject* findCounter(const std::string& name) {
        for (Counter* c : world().findObjectsOfType<Counter>())
            if (c->gameObject().name() == name) return &c->gameObject();
        return nullptr;
    }
    std::vector<Ball*> pets() {
        std::vector<Ball*> out;
        // Plain balls share the "Ball" tag, so the item type decides. ItemKind may be null and is
        // tested first. Balls already destroyed are left out, which makes the result the pets
        // still to be rescued.
        for (GameObject* o : world().findAllWithTag("Ball"))
            if (auto* b = o->getComponent<Ball>(); b && b->ItemKind && b->ItemKind->itemType == ItemTypes::Cub && !b->Destroyed())
                out.push_back(b);
        return out;
    }
};

// Five pets in row 2 under two rows of plain balls, far from the launcher; thresholds 500/900/1400.
std::string fivePets() {
    // Columns 3 to 7 of row 2 give the five pets; the remaining cells are red in even rows and
    // yellow in odd ones. The 30 of the LIMIT line is the count the Moves counter starts from.
    return "MODE 2\nSIZE 11/70\nLIMIT 0/30\nSTARS 500/900/1400\n" + testing::gridRows(4, [](int r, int c) {
               if (r == 2 && c >= 3 && c <= 7) return kPetBlue;
               return r % 2 == 0 ? kRed : kYellow;
           });
}

TEST_F(GoalDisplayScene, RescueLevelCountsFromZeroAndIsWonOnlyWithAllPetsAndOneStar) {
    open(fivePets());
    engine::Text* target = counter("Target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->text(), "0/5");
    EXPECT_EQ(LevelData::GetTotalTargetCount(), 5);

    // The pets are listed once, before any is destroyed; the loop then visits each pointer a
    // single time.
    std::vector<Ball*> left = pets();
    ASSERT_EQ(left.size(), 5u);
    mainscript::setScore(0);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i]->destroy();
        engine_.runFrames(45);
        // The score is put back to zero in each round so that points gained by a rescue can't add
        // up to the first star at 500. The state check then shows that the pets alone do not win,
        // even after the fifth.
        mainscript::setScore(0);  // no star yet
        EXPECT_EQ(target->text(), std::to_string(i + 1) + "/5");
        EXPECT_EQ(flow::GameEvent::GameStatus(), GameState::Playing) << "won after rescue " << i + 1 << " below star1";
    }
    EXPECT_EQ(LevelData::GetTargetCount(), 5);
    // One point below the first star still does not win with all pets rescued; the 500 below does,
    // so the threshold itself counts as reached.
    mainscript::setScore(499);
    engine_.runFrames(5);
    EXPECT_EQ(flow::GameEvent::GameStatus(), GameState::Playing);
    mainscript::setScore(500);
    engine_.runFrames(2);
    EXPECT_EQ(flow::GameEvent::GameStatus(), GameState::WinProccess);
}

TEST_F(GoalDisplayScene, FourRescuesWithEnoughPointsDoNotWin) {
    open(fivePets());
    std::vector<Ball*> left = pets();
    ASSERT_EQ(left.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) left[i]->destroy();
    // The reverse of the test above: 2000 is past all three thresholds, so the one missing pet is
    // all that holds the win back.
    mainscript::setScore(2000);
    engine_.runFrames(60);
    EXPECT_EQ(counter("Target")->text(), "4/5");
    EXPECT_EQ(flow::GameEvent::GameStatus(), GameState::Playing);
}

TEST_F(GoalDisplayScene, RescuedAnimalParachutesToTheGrassAndLands) {
    open(fivePets());
    Ball* pet = pets().front();
    // The start of the fall is read before destroy(), as the ball's position is needed later for
    // the middle of the path.
    const engine::Vec3 from = pet->gameObject().position();
    pet->destroy();
    engine_.frame();
    std::vector<Cub*> cubs = world().findObjectsOfType<Cub>();
    ASSERT_EQ(cubs.size(), 1u);
    Cub& cub = *cubs.front();
    GameObject& o = cub.gameObject();
    engine_.runFrames(2);
    EXPECT_FALSE(cub.landed);
    EXPECT_TRUE(cub.parachute->activeSelf());
    EXPECT_FALSE(cub.shadow->activeSelf());
    // The landing spot is random inside a rectangle, so only its limits are checked here; later
    // checks use the spot actually drawn.
    EXPECT_GE(cub.targetPos.x, 0.9f);
    EXPECT_LE(cub.targetPos.x, 3.08f);
    EXPECT_GE(cub.targetPos.y, -3.5f);
    EXPECT_LE(cub.targetPos.y, -2.7f);
    // Halfway through the 2.1 s fall it is about halfway down its straight line.
    engine_.runFrames(63 - 3);  // 1.05 s after the rescue
    const engine::Vec3 mid = engine::lerp(from, cub.targetPos, 0.5f);
    EXPECT_NEAR(o.position().x, mid.x, 0.1f);
    EXPECT_NEAR(o.position().y, mid.y, 0.1f);
    // The animal shows the pet of the ball, drawn by where it lands.
    GameObject* animal = o.findChild("Body/Animal");
    ASSERT_NE(animal, nullptr);
    // The pet's cell code fixes its picture: code 9 shows animal_1, as codes 11 and 12 show
    // animals 3 and 4 in the icon test below.
    EXPECT_EQ(animal->getComponent<engine::SpriteRenderer>()->art(), "animal_1");
    EXPECT_EQ(animal->getComponent<engine::SpriteRenderer>()->sortingOrder(), Cub::drawingOrder(cub.targetPos.x, cub.targetPos.y));
    engine_.runUntil([&] { return cub.landed; }, 1.2f);
    EXPECT_TRUE(cub.landed);
    // The comparison is as good as exact, so the last step has to set the animal on its target and
    // not merely near it.
    EXPECT_FLOAT_EQ(o.position().x, cub.targetPos.x);
    EXPECT_FLOAT_EQ(o.position().y, cub.targetPos.y);
    EXPECT_FALSE(cub.parachute->activeSelf());
    EXPECT_TRUE(cub.shadow->activeSelf());
    engine_.runFrames(120);
    EXPECT_FALSE(o.isDestroyed());  // it stays on the grass
}

TEST_F(GoalDisplayScene, EveryGoalKindShowsItsIconAndCountWithoutAnErrorBox) {
    struct Case {
        int level;
        const char* art;
        std::string count;
    };
    // Three pets to rescue; 6 stars to collect, 3 already at the top; a round field.
    struct FileCase {
        Case c;
        const char* file;
    };
    // The levels are played one after another in the same engine, so each pass also shows that the
    // icon and the counters take up the new goal and keep nothing of the former one.
    for (const auto& [c, file] : {FileCase{{1, "animal_5", "0/3"}, "rescue_three_pets.txt"},
                                  FileCase{{3, "target_star", "3/6"}, "top_three_open.txt"},
                                  FileCase{{9, "ball_center", "0/1"}, "round_disc.txt"}}) {
        openLevel(c.level, file);
        GameObject* icon = world().find("TargetIcon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getComponent<engine::Image>()->art(), c.art) << c.level;
        // The Top level starts at 3 of 6: stars that are in place from the beginning count at
        // once, with no shot fired.
        EXPECT_EQ(counter("Target")->text(), c.count) << c.level;
        EXPECT_FALSE(findCounter("Target")->getComponent<Counter>()->dispMsg) << c.level;
        EXPECT_EQ(counter("Level")->text(), std::to_string(c.level));
        EXPECT_EQ(counter("Score")->text(), std::to_string(mainscript::Score()));
        // The fly-off point follows the icon: upper right of the view.
        GameObject* marker = world().find(TargetIcon::kMarkerName);
        ASSERT_NE(marker, nullptr);
        EXPECT_GT(marker->position().x, 1.5f);
        EXPECT_GT(marker->position().y, 5.4f);
    }
}

// The pre-play banner and the level-start popup on the map word each goal alike.
TEST_F(GoalDisplayScene, TheBannerAndTheLevelStartPopupWordTheGoalAlike) {
    struct Case {
        int level;
        TargetType goal;
        const char* file;
    };
    for (const Case& c : {Case{1, TargetType::RescuePets, "rescue_three_pets.txt"},
                          Case{3, TargetType::Top, "top_three_open.txt"}, Case{9, TargetType::Round, "round_disc.txt"}}) {
        SCOPED_TRACE(c.file);
        openLevel(c.level, c.file);
        GameObject* banner = world().find("Canvas")->findChild("PreTutorial");
        ASSERT_NE(banner, nullptr);
        // The text is copied into a string here, before the map scene replaces the game scene that
        // holds the banner.
        const std::string onBanner = banner->findChild("Goal")->getComponent<engine::Text>()->text();
        EXPECT_EQ(onBanner, goalWording(c.goal));
        world().loadScene(content::kMapScene);
        world().applyPendingLoad();
        engine_.frame();
        // The popup belongs to the PlayMenu state, so the state is set by hand and half a second
        // allowed for it to open.
        flow::GameEvent::setGameStatus(GameState::PlayMenu);
        engine_.runFrames(30);
        auto* popup = flow::MenuManager::Instance()->MenuPlay->getComponent<flow::MenuPlay>();
        EXPECT_EQ(popup->goal->text(), onBanner);
    }
    // Comparing the two places with each other would not notice a change that hits both, so one
    // sentence is fixed word for word.
    EXPECT_EQ(goalWording(TargetType::Top), "Pop top-row balls to collect 6 stars");
}

// A rescue level's icon shows the animals its grid holds: one kind stays put, several take turns.
TEST_F(GoalDisplayScene, TheGoalIconShowsTheAnimalsOfTheLevelInTurn) {
    constexpr int kPetRed = 11, kPetViolet = 12;  // animals 3 and 4
    const std::string level = "MODE 2\nSIZE 11/70\nLIMIT 0/30\nSTARS 500/900/1400\n" +
                              testing::gridRows(2, [](int r, int c) {
                                  if (r == 0 && c == 2) return kPetViolet;
                                  if (r == 0 && (c == 5 || c == 8)) return kPetRed;
                                  return kYellow;
                              });
    open(level);
    // Animals come in the order the grid first holds them, and each only once: the violet pet at
    // column 2 leads, and the red ones at columns 5 and 8 give a single entry.
    EXPECT_EQ(TargetIcon::animalsOfLevel(), (std::vector<std::string>{"animal_4", "animal_3"}));
    engine::Image* icon = world().find("TargetIcon")->getComponent<engine::Image>();
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        seen.push_back(icon->art());
        // The condition is never true, so this simply lets the time of one animal pass.
        engine_.runUntil([] { return false; }, TargetIcon::kAnimalSeconds);
    }
    EXPECT_NE(seen[0], seen[1]);
    // With two animals in turn, the third sample is back at the first. Which of them starts is
    // left open.
    EXPECT_EQ(seen[0], seen[2]);
    for (const std::string& art : seen) EXPECT_TRUE(art == "animal_3" || art == "animal_4") << art;
}

TEST_F(GoalDisplayScene, MovesTurnRedWithTheirAlertAtFiveDuringPlayOnly) {
    open(fivePets());
    engine::Text* moves = counter("Moves");
    ASSERT_NE(moves, nullptr);
    auto* anim = moves->gameObject().getComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr);
    const engine::Color normal = moves->color();
    EXPECT_EQ(moves->text(), "30");

    // Six is the last count without an alert, so neither the colour nor the animation may change
    // yet.
    LevelData::setLimitAmount(6);
    engine_.runFrames(3);
    EXPECT_EQ(moves->text(), "6");
    EXPECT_EQ(moves->color().r, normal.r);
    EXPECT_FALSE(anim->playingOneShot());

    // In a menu state the count drops without the alert.
    flow::GameEvent::setGameStatus(GameState::Pause);
    LevelData::setLimitAmount(5);
    engine_.runFrames(3);
    EXPECT_EQ(moves->text(), "5");
    EXPECT_EQ(moves->color().g, normal.g);
    EXPECT_FALSE(anim->playingOneShot());

    // The count is 5 already; only the state changes. The alert has to be judged again when play
    // resumes and not just when the number of moves changes.
    flow::GameEvent::setGameStatus(GameState::Playing);
    engine_.runFrames(2);
    EXPECT_GT(moves->color().r, 0.9f);
    EXPECT_LT(moves->color().g, 0.4f);
    EXPECT_TRUE(moves->outline());
    EXPECT_TRUE(anim->playingOneShot());
    EXPECT_EQ(anim->currentState(), Counter::kAlertState);

    // Extra moves raise the count; the red and the outline stay.
    LevelData::setLimitAmount(10);
    engine_.runFrames(60);
    EXPECT_EQ(moves->text(), "10");
    EXPECT_GT(moves->color().r, 0.9f);
    EXPECT_LT(moves->color().g, 0.4f);
    EXPECT_TRUE(moves->outline());
    EXPECT_FALSE(anim->playingOneShot());
}

TEST_F(GoalDisplayScene, ControllerFillsTheBarWithTheScore) {
    open(fivePets());
    ProgressBarScript* bar = ProgressBarScript::Instance();
    ASSERT_NE(bar, nullptr);
    engine::Slider* slider = bar->slider.get();
    ASSERT_NE(slider, nullptr);
    // The fill is the score over the three-star threshold of 1400: 700 gives a half, and 5000
    // stays at full. Scaling by maxWidth keeps the check independent of the slider's own range.
    for (const auto& [score, value] : std::vector<std::pair<int, float>>{{0, 0}, {700, 0.5f}, {1400, 1}, {5000, 1}}) {
        mainscript::setScore(score);
        engine_.runFrames(1);
        EXPECT_NEAR(slider->value(), value * bar->maxWidth, 1e-4f) << score;
    }
    // 500 and 900 of 1400: 35 % and 64 % of the 360-unit bar, from its centre.
    GameObject& o = bar->gameObject();
    // 500 / 1400 is 35.7 %, cut to 35: 126 - 180 = -54. The second mark is 64 %: 230.4 - 180 =
    // 50.4.
    EXPECT_NEAR(o.findChild("Star1")->getComponent<engine::UiRect>()->anchoredPosition().x, 360 * 0.35f - 180, 1e-3f);
    EXPECT_NEAR(o.findChild("Star2")->getComponent<engine::UiRect>()->anchoredPosition().x, 360 * 0.64f - 180, 1e-3f);
}

TEST_F(GoalDisplayScene, RoundFieldTurnsAboutItsCentreBallAfterAHit) {
    openLevel(9, "round_disc.txt");
    LockLevelRounded* rotator = LockLevelRounded::Instance();
    ASSERT_NE(rotator, nullptr);
    GameObject& meshes = rotator->gameObject();
    EXPECT_EQ(meshes.name(), "-Meshes");
    std::vector<GameObject*> centre = world().findAllWithTag("centerball");
    ASSERT_FALSE(centre.empty());
    const engine::Vec3 c = centre.front()->position();
    // The object that turns has to stand on the centre ball, since it rotates about its own
    // position; with any offset the whole field would swing sideways.
    EXPECT_NEAR(meshes.position().x, c.x, 1e-4f);
    EXPECT_NEAR(meshes.position().y, c.y, 1e-4f);

    // A hit left of the centre turns the field clockwise on screen, a quarter of the hit angle.
    const engine::Vec3 hit{c.x - 1.2f, c.y - 1.5f, 0};
    rotator->Rotate({0, 1, 0}, hit);
    EXPECT_TRUE(rotator->addForce);
    EXPECT_GT(rotator->angle, 0);
    // The target rotation is the negative of the angle, as a negative rotation is clockwise on
    // screen. Rotate() only sets the target; the frames that follow do the turning.
    EXPECT_NEAR(rotator->newRot, -rotator->angle, 1e-4f);
    // The ball farthest from the centre swings the most.
    GameObject* far = nullptr;
    // The farthest ball is picked because a small turn moves it the most, which makes the check
    // for movement at the end clear.
    for (GameObject* b : world().find("-Ball")->children())
        if (!far || std::hypot(b->position().x - c.x, b->position().y - c.y) >
                        std::hypot(far->position().x - c.x, far->position().y - c.y))
            far = b;
    ASSERT_NE(far, nullptr);
    const engine::Vec3 before = far->position();
    engine_.runFrames(30);
    const float turned = meshes.rotation();
    EXPECT_LT(turned, 0);
    // Both values are negative, so after half a second the field has started to turn but is still
    // short of its target: the turn is eased and not done in one jump.
    EXPECT_GT(turned, rotator->newRot);
    engine_.runFrames(600);
    EXPECT_NEAR(meshes.rotation(), rotator->newRot, 0.2f);
    // The centre stays put while the balls swing round it.
    EXPECT_NEAR(centre.front()->position().x, c.x, 1e-3f);
    EXPECT_NEAR(centre.front()->position().y, c.y, 1e-3f);
    const engine::Vec3 after = far->position();
    // An equal distance to the centre before and after means the ball went round on a circle. The
    // last check is needed as well, for a ball that never moved would keep its distance too.
    const float r0 = std::hypot(before.x - c.x, before.y - c.y), r1 = std::hypot(after.x - c.x, after.y - c.y);
    EXPECT_NEAR(r0, r1, 1e-3f);
    EXPECT_GT(std::hypot(after.x - before.x, after.y - before.y), 0.01f);
}

}  // namespace
}  // namespace field
