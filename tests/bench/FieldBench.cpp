// The play field on a full level: 70 rows of 11 balls (770 balls, 781 cells).
//   build        loading the game scene: reading the level, laying out the cells, creating and
//                binding the balls (the scene's first frame); the previous scene is taken down
//                outside the timing
//   controller   one frame of the field controller's per-frame work on that field (the state,
//                goal and star checks and the progress value), without the rest of the frame
//   aim line     one aim-line computation on that field, the pointer alternating between two aims
//                that bounce off the right wall
//   shot frame   one whole frame of game logic (no drawing) over the first 60 frames after a shot is
//                fired while a removal of 60 balls runs on that field (one ball per physics step, so
//                it lasts all 60 frames; the ball flies, lands and is matched meanwhile); loading and
//                arming the next shot are left out
//   burn chain   one frame of game logic over a FIRE burn in the middle of that field that sets off
//                a WATER ball beside it, whose flood clears a row; `max_frame_us` is the dearest
//                frame of all the chains run

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "field/Ball.h"
#include "field/DrawLine.h"
#include "field/Square.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "flow/GameEvent.h"
#include "field/creatorBall.h"
#include "field/mainscript.h"

namespace {

std::string fullLevel() {
    std::string text = "MODE 2\nSIZE 11/70\nLIMIT 0/30\nSTARS 1000/2000/3000\n";
    for (int r = 0; r < 70; ++r)
        for (int c = 0; c < 11; ++c) text += std::to_string(r == 5 && c == 5 ? 9 : 1 + (r + 2 * c) % 5) + (c < 10 ? " " : "\n");
    return text;
}

engine::EngineConfig config() {
    engine::EngineConfig c;
    c.assetDir = GLIMMER_SOURCE_ASSETS;
    return c;
}

void openLevel(engine::Engine& eng, const std::string& text) {
    eng.prefs().setInt("OpenLevel", 1);
    eng.resources().overrideText("Levels/1", text);
    eng.world().loadScene("game");
    eng.world().applyPendingLoad();
    eng.frame();
}

void BM_FieldBuild(benchmark::State& state) {
    engine::Log::setEnabled(false);
    engine::Engine eng(config());
    content::registerScenes(eng.world());
    const std::string text = fullLevel();
    for (auto _ : state) {
        // Taking the previous field down is not part of building this one.
        state.PauseTiming();
        eng.world().loadScene("map");
        eng.world().applyPendingLoad();
        state.ResumeTiming();
        openLevel(eng, text);
    }
    engine::Log::setEnabled(true);
}
BENCHMARK(BM_FieldBuild)->Unit(benchmark::kMillisecond);

void BM_FieldControllerFrame(benchmark::State& state) {
    engine::Log::setEnabled(false);
    engine::Engine eng(config());
    content::registerScenes(eng.world());
    openLevel(eng, fullLevel());
    eng.runFrames(180);
    field::mainscript* controller = field::mainscript::Instance();
    for (auto _ : state) {
        controller->FrameUpdate();
        benchmark::DoNotOptimize(controller->progress);
    }
    engine::Log::setEnabled(true);
}
BENCHMARK(BM_FieldControllerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

void BM_AimLineComputation(benchmark::State& state) {
    engine::Log::setEnabled(false);
    engine::Engine eng(config());
    content::registerScenes(eng.world());
    openLevel(eng, fullLevel());
    eng.runFrames(240);  // the scroll, the banner and the first ball into the catapult
    engine::Input& input = eng.input();
    input.pointerDown({3.0f, -0.5f});
    eng.frame();
    field::DrawLine* line = field::DrawLine::Instance();
    if (!line) {
        state.SkipWithError("no aim line in the game scene");
        return;
    }
    const engine::Vec2 aims[2] = {{3.0f, -0.5f}, {3.2f, -0.2f}};
    int i = 0;
    for (auto _ : state) {
        input.pointerMove(aims[i ^= 1]);
        input.beginFrame();
        line->Draw(field::DrawLine::Instance()->waypoints, 0);
    }
    engine::Log::setEnabled(true);
}
BENCHMARK(BM_AimLineComputation)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Fires the catapult ball up the middle and starts removing the 60 balls of rows 60 to 65.
bool armShotAndRemoval(engine::Engine& eng) {
    engine::GameObject* catapult = eng.world().find("boxCatapult");
    field::Ball* shot = catapult ? catapult->getComponent<field::Square>()->Busy() : nullptr;
    field::mainscript* ms = field::mainscript::Instance();
    if (!shot || !ms) return false;
    std::vector<field::Ball*> group;
    for (engine::GameObject* o : eng.world().findAllWithTag("Mesh")) {
        auto* sq = o->getComponent<field::Square>();
        if (sq && sq->row >= 60 && sq->row < 66 && sq->Busy() && group.size() < 60) group.push_back(sq->Busy());
    }
    shot->StartBall({0.2f, 5, 0}, nullptr, false, true);
    ms->destroyBallsArray(group, 0.00001f, false, {});
    return group.size() == 60;
}

void BM_FieldShotFrame(benchmark::State& state) {
    engine::Log::setEnabled(false);
    engine::Engine eng(config());
    content::registerScenes(eng.world());
    const std::string text = fullLevel();
    int framesLeft = 0;
    for (auto _ : state) {
        if (framesLeft == 0) {
            state.PauseTiming();
            openLevel(eng, text);
            eng.runUntil([] { return flow::GameEvent::GameStatus() == flow::GameState::Playing; }, 10);
            eng.runFrames(40);
            if (!armShotAndRemoval(eng)) {
                state.SkipWithError("no shot or too few balls to remove");
                break;
            }
            framesLeft = 60;  // the flight and the removal both last longer than this
            state.ResumeTiming();
        }
        eng.frame();
        --framesLeft;
    }
    engine::Log::setEnabled(true);
}
BENCHMARK(BM_FieldShotFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

field::Ball* fieldBallAt(engine::Engine& eng, int row, int col) {
    for (engine::GameObject* o : eng.world().findAllWithTag("Mesh"))
        if (auto* sq = o->getComponent<field::Square>(); sq && sq->row == row && sq->col == col) return sq->Busy();
    return nullptr;
}

void BM_FieldBurnChainFrame(benchmark::State& state) {
    engine::Log::setEnabled(false);
    engine::Engine eng(config());
    content::registerScenes(eng.world());
    const std::string text = fullLevel();
    bool chainDone = true;
    double maxFrameUs = 0;
    for (auto _ : state) {
        if (chainDone) {
            state.PauseTiming();
            openLevel(eng, text);
            eng.runUntil([] { return flow::GameEvent::GameStatus() == flow::GameState::Playing; }, 10);
            eng.runFrames(40);
            field::Ball* fire = fieldBallAt(eng, 66, 5);
            field::Ball* water = fieldBallAt(eng, 66, 6);
            if (!fire || !water) {
                state.SkipWithError("the full field has no balls where the chain starts");
                break;
            }
            fire->SetPower(field::Powerups::FIRE);
            water->SetPower(field::Powerups::WATER);
            chainDone = false;
            fire->ExecutePowerup([&chainDone] { chainDone = true; });
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        eng.frame();
        maxFrameUs = std::max(maxFrameUs, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["max_frame_us"] = maxFrameUs;
    engine::Log::setEnabled(true);
}
BENCHMARK(BM_FieldBurnChainFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
