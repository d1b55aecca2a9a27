// The simulated level against the real game, headless: shipped levels opened in the game scene and
// in a LevelSimulation side by side. The simulation lays out the field the scene shows (every box
// the aim line can meet), the live player's plain aim geometry ends every line where the physics
// query ends it, a shot the player chooses does in the simulation what it does in the game, and a
// simulated play ends won or lost as the level's rules say.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <tuple>
#include <optional>
#include <string>
#include <vector>

#include "AutoPlayer.h"
#include "SimulatedLevelFile.h"
#include "SimulatedPlayer.h"
#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/FieldSnapshot.h"
#include "field/LevelData.h"
#include "field/Square.h"
#include "field/creatorBall.h"
#include "field/mainscript.h"
#include "flow/GameEvent.h"
#include "rules/GridPicture.h"

namespace autoplay {
namespace {

using field::FieldBall;
using field::FieldPoint;

// One of each goal kind: Top, Round, RescuePets; and a few more of each for the shots.
constexpr int kTopLevel = 11, kRoundLevel = 14, kRescueLevel = 1;

class LiveLevel {
public:
    LiveLevel(int level, std::uint64_t seed) : engine_(config(seed)) {
        content::registerScenes(engine_.world());
        content::createPersistentObjects(engine_.world());
        engine_.prefs().setInt("OpenLevel", level);
        engine_.world().loadScene(content::kGameScene);
        engine_.world().applyPendingLoad();
        playing_ = engine_.runUntil([] { return flow::GameEvent::GameStatus() == flow::GameState::Playing; }, 30);
        if (playing_) settle();
    }

    bool playing() const { return playing_; }
    engine::Engine& engine() { return engine_; }

    field::Ball* launcherBall(const char* cell) {
        engine::GameObject* o = engine_.world().find(cell);
        auto* sq = o ? o->getComponent<field::Square>() : nullptr;
        return sq ? sq->Busy() : nullptr;
    }
    static FieldBall asFieldBall(const field::Ball& b) { return FieldBall::ofKind(*b.ItemKind, field::FieldSnapshot::codeOf(b)); }
    field::FieldGrid grid() { return field::FieldSnapshot::grid(engine_.world(), *field::creatorBall::Instance()); }
    field::GridFrame frame() { return field::FieldSnapshot::frame(*field::creatorBall::Instance()); }

    // The simulation put where the live field stands.
    void placeInto(field::LevelSimulation& sim) {
        const field::GridFrame f = frame();
        sim.placeField(grid(), {f.origin.x, f.origin.y}, f.turnDegrees(), asFieldBall(*launcherBall("boxCatapult")),
                       asFieldBall(*launcherBall("boxSecond")));
    }

    // Releases the pointer at `at` and waits, as the player does, until the game takes the next shot.
    bool shoot(FieldPoint at) {
        engine::Input& input = engine_.input();
        input.pointerDown({at.x, at.y});
        engine_.frame();
        input.pointerMove({at.x, at.y});
        input.pointerUp();
        engine_.frame();
        return settle();
    }

    bool settle() {
        AutoPlayer player(engine_);
        std::string ignored;
        if (!player.until("Playing", 60, ignored)) return false;
        player.wait(AutoPlayer::kSettleWait, ignored);
        return flow::GameEvent::GameStatus() == flow::GameState::Playing;
    }

private:
    static engine::EngineConfig config(std::uint64_t seed) {
        engine::EngineConfig c;
        c.assetDir = GLIMMER_SOURCE_ASSETS;
        c.seed = seed;
        return c;
    }

    engine::Engine engine_;
    bool playing_ = false;
};

field::LevelSimulation simulationOf(int level, std::uint64_t seed) {
    std::string error;
    std::optional<field::LevelSimulation> sim = simulateLevel(GLIMMER_SOURCE_ASSETS, level, seed, error);
    if (!sim) throw std::runtime_error(error);
    return std::move(*sim);
}

void expectSameBox(const field::aim::AimBox& live, const field::aim::AimBox& simulated) {
    EXPECT_NEAR(live.centre.x, simulated.centre.x, 1e-4f);
    EXPECT_NEAR(live.centre.y, simulated.centre.y, 1e-4f);
    EXPECT_NEAR(live.halfWidth, simulated.halfWidth, 1e-5f);
    EXPECT_NEAR(live.halfHeight, simulated.halfHeight, 1e-5f);
    EXPECT_NEAR(live.turnRadians, simulated.turnRadians, 1e-5f);
}

// The field at the level's start: the same balls in the same cells, the same boxes where the scene
// has them (after the first scroll, or lifted for a round field), the walls, the top edge, the
// launcher, the moves and the goal.
TEST(SimulationCrossCheck, TheSimulatedFieldIsTheOneTheSceneLaysOut) {
    for (int level : {kTopLevel, kRoundLevel, kRescueLevel, 40, 60}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const field::LevelSimulation sim = simulationOf(level, 0);
        LiveLevel live(level, 0);
        ASSERT_TRUE(live.playing());
        const field::FieldGrid liveGrid = live.grid();
        EXPECT_EQ(sim.grid().balls(), liveGrid.balls());
        for (field::GridCell c : liveGrid.balls()) {
            EXPECT_EQ(sim.grid().at(c)->tag, liveGrid.at(c)->tag);
            EXPECT_EQ(sim.grid().at(c)->isTarget, liveGrid.at(c)->isTarget);
            // A ball of no given colour takes one from the palette: from its own draw in each.
            const auto code = static_cast<std::size_t>(sim.grid().at(c)->code);
            if (sim.items()[code].color != field::ItemColor::random) {
                EXPECT_EQ(sim.grid().at(c)->code, liveGrid.at(c)->code);
            }
        }
        EXPECT_EQ(sim.movesLeft(), static_cast<int>(field::LevelData::LimitAmount()));
        EXPECT_EQ(sim.goal().count, field::LevelData::GetTargetCount());
        EXPECT_EQ(sim.goal().total, field::LevelData::GetTotalTargetCount());
        const engine::Vec2 launcher = live.engine().world().find("boxCatapult")->position().xy();
        EXPECT_EQ(sim.layout().launcher.x, launcher.x);
        EXPECT_EQ(sim.layout().launcher.y, launcher.y);
        EXPECT_EQ(sim.layout().lowerLine, field::mainscript::Instance()->lowerLineAngle);

        const std::optional<field::aim::AimScene> liveScene =
            AutoPlayer::aimScene(live.engine().world(), live.launcherBall("boxCatapult")->gameObject());
        ASSERT_TRUE(liveScene.has_value()) << "a collider on the line's layers is not a plain box";
        const field::aim::AimScene simScene = sim.aimScene();
        EXPECT_EQ(liveScene->roundField, simScene.roundField);
        auto boxesOf = [](const field::aim::AimScene& s, field::aim::Obstacle kind) {
            std::vector<field::aim::AimBox> out;
            for (const auto& b : s.boxes)
                if (b.kind == kind) out.push_back(b);
            std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
                return std::tie(a.centre.y, a.centre.x) > std::tie(b.centre.y, b.centre.x);
            });
            return out;
        };
        for (auto kind : {field::aim::Obstacle::Ball, field::aim::Obstacle::Wall, field::aim::Obstacle::TopEdge}) {
            const auto l = boxesOf(*liveScene, kind), s = boxesOf(simScene, kind);
            ASSERT_EQ(l.size(), s.size()) << "boxes of kind " << static_cast<int>(kind);
            for (std::size_t i = 0; i < l.size(); ++i) expectSameBox(l[i], s[i]);
        }
    }
}

// The live player's line, on the plain geometry, ends exactly where the physics query ends it, for
// every aim it weighs, on fields of the three kinds as they stand after a few shots (a round one
// turned).
TEST(SimulationCrossCheck, ThePlainAimLineEndsWhereThePhysicsQueryEndsIt) {
    for (int level : {kTopLevel, kRoundLevel, kRescueLevel, 18, 23}) {
        SCOPED_TRACE("level " + std::to_string(level));
        field::LevelSimulation sim = simulationOf(level, 0);
        LiveLevel live(level, 0);
        ASSERT_TRUE(live.playing());
        AutoPlayer player(live.engine());
        for (int shot = 0; shot < 3 && flow::GameEvent::GameStatus() == flow::GameState::Playing; ++shot) {
            field::Ball* ball = live.launcherBall("boxCatapult");
            ASSERT_NE(ball, nullptr);
            const std::optional<field::aim::AimScene> scene = AutoPlayer::aimScene(live.engine().world(), ball->gameObject());
            ASSERT_TRUE(scene.has_value());
            const engine::Vec2 from = live.engine().world().find("boxCatapult")->position().xy();
            int ended = 0;
            for (int step = 0; step < field::aim::kAimSteps; ++step) {
                const FieldPoint dir = field::aim::aimDirection(step);
                const std::optional<field::aim::AimEnd> plain = field::aim::traceAim(*scene, {from.x, from.y}, dir);
                const std::optional<engine::Vec2> physics = player.followLineWithPhysics(from, {dir.x, dir.y}, ball->gameObject());
                ASSERT_EQ(plain.has_value(), physics.has_value()) << "aim " << step;
                if (!plain) continue;
                ++ended;
                EXPECT_EQ(plain->probe.x, physics->x) << "aim " << step;
                EXPECT_EQ(plain->probe.y, physics->y) << "aim " << step;
            }
            EXPECT_GT(ended, 0);
            live.placeInto(sim);
            const std::optional<SimulatedPlayer::Choice> choice = SimulatedPlayer(sim).bestAim(SimGoal::Win);
            ASSERT_TRUE(choice.has_value());
            live.shoot(choice->pointer);
        }
    }
}

// Shots the player chooses, fired in the game and in the simulation put on the same field: the
// same cell, the same field afterwards, the same goal count, and the same points while nothing
// falls (falling balls score in the catchers, which the simulation only estimates).
TEST(SimulationCrossCheck, AChosenShotDoesInTheSimulationWhatItDoesInTheGame) {
    int compared = 0, same = 0;
    std::vector<std::string> differences;
    for (int level = 1; level <= 20; ++level) {
        field::LevelSimulation sim = simulationOf(level, 0);
        LiveLevel live(level, 0);
        ASSERT_TRUE(live.playing()) << level;
        for (int shot = 0; shot < 4 && flow::GameEvent::GameStatus() == flow::GameState::Playing; ++shot) {
            live.placeInto(sim);
            const std::optional<SimulatedPlayer::Choice> choice = SimulatedPlayer(sim).bestAim(SimGoal::Win);
            if (!choice) break;
            const int scoreBefore = field::mainscript::Score(), goalBefore = field::LevelData::GetTargetCount();
            const int simScoreBefore = sim.score(), simGoalBefore = sim.goal().count;
            const field::SimulatedShot simulated = sim.shoot(choice->pointer);
            live.shoot(choice->pointer);
            ++compared;
            const bool sameField = field::testing::pictureOf(live.grid()) == field::testing::pictureOf(sim.grid());
            const bool sameGoal = field::LevelData::GetTargetCount() - goalBefore == sim.goal().count - simGoalBefore;
            const bool sameScore = !simulated.outcome.falling.empty() ||
                                   field::mainscript::Score() - scoreBefore == sim.score() - simScoreBefore;
            if (sameField && sameGoal && sameScore) {
                ++same;
            } else {
                // GLIMMER_SIM_DEBUG=1 shows both fields of a shot that differs.
                if (std::getenv("GLIMMER_SIM_DEBUG")) {
                    const auto lp = field::testing::pictureOf(live.grid()), sp = field::testing::pictureOf(sim.grid());
                    std::printf("level %d shot %d seat %d,%d falling %zu score live %d sim %d (caught %d)\n", level, shot + 1,
                                simulated.seat ? simulated.seat->row : -1, simulated.seat ? simulated.seat->col : -1,
                                simulated.outcome.falling.size(), field::mainscript::Score() - scoreBefore, sim.score() - simScoreBefore,
                                simulated.caughtScore);
                    for (std::size_t i = 0; i < std::max(lp.size(), sp.size()); ++i)
                        std::printf("  %-40s | %s\n", i < lp.size() ? lp[i].c_str() : "", i < sp.size() ? sp[i].c_str() : "");
                }
                differences.push_back("level " + std::to_string(level) + " shot " + std::to_string(shot + 1) +
                                      (sameField ? "" : ": field") + (sameGoal ? "" : ": goal") + (sameScore ? "" : ": score"));
            }
        }
    }
    std::string list;
    for (const std::string& d : differences) list += "\n  " + d;
    // The simulated flight is an estimate (a shot off a wall, a stop one physics step away): 62 of
    // these 80 agreed when this was written; fewer than two in three would mean the rules or the
    // simulation drifted from the game.
    EXPECT_GE(same * 3, compared * 2) << same << " of " << compared << " shots agree; differing:" << list;
    std::printf("simulated shots agreeing with the game: %d of %d%s\n", same, compared, list.c_str());
}

// A simulated play of a shipped level ends as the level's rules say: won with the goal reached and
// a star, or lost with no move left and the goal or the star missing.
TEST(SimulationCrossCheck, ASimulatedPlayEndsWonOrLostAsTheRulesSay) {
    for (int level = 1; level <= 20; ++level)
        for (SimGoal goal : {SimGoal::Win, SimGoal::Lose}) {
            field::LevelSimulation sim = simulationOf(level, 3);
            const SimulatedPlay r = SimulatedPlayer(sim).play(goal);
            SCOPED_TRACE("level " + std::to_string(level) + (goal == SimGoal::Win ? " win" : " lose"));
            ASSERT_TRUE(r.won || r.lost) << r.stopReason;
            if (r.won) {
                EXPECT_TRUE(field::rules::goalReached(sim.goal()));
                EXPECT_GE(r.stars, 1);
            } else {
                EXPECT_EQ(r.movesLeft, 0);
                EXPECT_FALSE(field::rules::levelComplete(sim.goal(), sim.stars()));
            }
            if (goal == SimGoal::Lose) {
                EXPECT_TRUE(r.lost);
            }
        }
}

}  // namespace
}  // namespace autoplay
