/*
 * Runs a whole engine on a level given as text, so tests act on the game through input and frames
 * as a player would. play() opens a level and returns once a ball waits on the catapult; the
 * lookups then reach balls through the squares that hold them. shoot() presses and lets go, and
 * settle() waits for the end of that shot. Removals are recorded only from the moment a test calls
 * recordRemovals().
 */
#pragma once
// Shared by the field tests that play real shots: a built game scene with helpers to find balls,
// aim and fire, step the physics and wait until a shot has settled.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/FieldFixture.h"
#include "field/LevelData.h"
#include "field/Square.h"
#include "field/mainscript.h"
#include "flow/GameEvent.h"

namespace field::testing {

inline engine::EngineConfig shotConfig() {
    engine::EngineConfig c;
    c.assetDir = GLIMMER_SOURCE_ASSETS;
    c.seed = 5;
    return c;
}

class ShotFixture : public ::testing::Test {
protected:
    // The recorder captures this fixture and writes to removals_, so it has to be detached before
    // the members are destroyed. listener_ is still 0 when the test recorded nothing.
    void TearDown() override {
        Ball::OnDestroy().removeListener(listener_);
    }

    void play(const std::string& text) {
        openLevelText(engine_, text);
        ASSERT_TRUE(engine_.runUntil([] { return flow::GameEvent::GameStatus() == flow::GameState::Playing; }, 10));
        engine_.runFrames(40);
        ASSERT_NE(mainscript::Instance(), nullptr);
        ASSERT_NE(catapultBall(), nullptr);
    }

    Ball* catapultBall() {
        engine::GameObject* o = engine_.world().find("boxCatapult");
        return o ? o->getComponent<Square>()->Busy() : nullptr;
    }
    Square* squareAt(int row, int col) {
        for (engine::GameObject* o : engine_.world().findAllWithTag("Mesh"))
            if (auto* sq = o->getComponent<Square>(); sq && sq->row == row && sq->col == col) return sq;
        return nullptr;
    }
    Ball* ballAt(int row, int col) {
        Square* sq = squareAt(row, col);
        return sq ? sq->Busy() : nullptr;
    }
    void shoot(engine::Vec2 at) {
        engine_.input().pointerDown(at);
        engine_.runFrames(3);
        engine_.input().pointerUp();
        engine_.runFrames(1);
    }
    void stepOnce() {
        // A frame may pass without a physics step, so frames run until the counter moves.
        const std::int64_t steps = engine_.physicsStepCount();
        while (engine_.physicsStepCount() == steps) engine_.frame();
    }
    void settle() {
        // Playing alone does not end the wait: newBall must be empty as well.
        ASSERT_TRUE(engine_.runUntil([] { return flow::GameEvent::GameStatus() == flow::GameState::Playing && !mainscript::Instance()->newBall; }, 10));
    }
    // Records, for every ball whose removal begins, the physics step and the colour.
    struct Removal {
        std::int64_t step;
        ItemColor color;
    };
    // Overwrites listener_, so a test that records twice has to remove the earlier listener first.
    void recordRemovals() {
        listener_ = Ball::OnDestroy().addListener([this](ItemColor c) { removals_.push_back({engine_.physicsStepCount(), c}); });
    }

    engine::Engine engine_{shotConfig()};
    std::vector<Removal> removals_;
    int listener_ = 0;
};

}  // namespace field::testing
