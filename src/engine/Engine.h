#pragma once
// The engine: owns the world, the clock, the scheduler of timed sequences, physics, tweens, input,
// the random generator, the preference store and the resources, and runs the frame.
//
// Frame order:
//   input
//   (starts, fixed updates, physics step, contact callbacks, sequences waiting for a physics step) x n
//   starts, updates
//   sequences waiting for the next frame, seconds or a condition
//   tweens
//   late updates
//   deferred destruction
//   render
//   sequences waiting for the end of the frame
//   a requested scene load
//
// Headless runs use a virtual clock at exactly 60 frames a second, so a run is deterministic for a
// given seed and input. Time is kept in integer microseconds.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/Camera.h"
#include "engine/Coroutine.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/Tween.h"
#include "engine/World.h"

namespace engine {

class PreferenceStore;
class Resources;
class DrawList;

struct EngineConfig {
    bool virtualClock = true;        // fixed 60 fps; false reads the system clock
    std::uint64_t seed = 0;
    std::filesystem::path dataDir;   // where the preference store and the log live; empty = none
    std::filesystem::path assetDir;  // packaged resources; empty = none
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this run (the most recently created one that is still alive).
    static Engine& current();
    static bool exists();

    World& world() { return *world_; }
    Scheduler& scheduler() { return *scheduler_; }
    Physics& physics() { return *physics_; }
    Tweens& tweens() { return *tweens_; }
    Input& input() { return *input_; }
    Random& random() { return *random_; }
    // Draws of purely visual effects (particles): seeded from the same seed but kept apart, so
    // how many effects play never changes what the game draws.
    Random& effectsRandom() { return *effectsRandom_; }
    PreferenceStore& prefs() { return *prefs_; }
    Resources& resources() { return *resources_; }
    DrawList& drawList() { return *drawList_; }
    Camera& camera() { return camera_; }
    // The objects the game reaches by type (profile, menu manager, level session, services).
    Registry& registry() { return *registry_; }
    const EngineConfig& config() const { return config_; }

    // Clock. time() and deltaTime() read the physics clock during a physics step.
    float time() const { return static_cast<float>(static_cast<double>(inFixedStep_ ? fixedTimeUs_ : timeUs_) * 1e-6); }
    std::int64_t timeUs() const { return inFixedStep_ ? fixedTimeUs_ : timeUs_; }
    float deltaTime() const;
    float unscaledTime() const { return static_cast<float>(static_cast<double>(unscaledUs_) * 1e-6); }
    float unscaledDeltaTime() const { return static_cast<float>(static_cast<double>(unscaledDeltaUs_) * 1e-6); }
    float fixedDeltaTime() const { return Physics::kStep; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    std::int64_t frameCount() const { return frame_; }
    std::int64_t physicsStepCount() const { return physicsSteps_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Runs one frame; the real clock measures the time since the previous frame.
    void frame();
    void runFrames(int n);
    // Runs frames until `done` holds or `maxSeconds` of game time have passed; returns done().
    bool runUntil(const std::function<bool()>& done, float maxSeconds);

    void setRenderHook(std::function<void()> render) { render_ = std::move(render); }
    // Real microseconds until the earliest timed sequence or requested wake-up is due (game time
    // over the time scale); INT64_MAX when none is due or time stands still.
    std::int64_t realMicrosUntilNextTimer() const;
    // Asks for a frame at game time `timeUs` (a decoration's next step): a window at rest wakes
    // for it. Requests hold for the frame they are made in; ask again each frame.
    void requestFrameAt(std::int64_t timeUs) { frameRequestUs_ = std::min(frameRequestUs_, timeUs); }
    // Whether the earliest of those is a requested frame rather than a timed sequence.
    bool nextTimerIsFrameRequest() const { return frameRequestUs_ < scheduler_->nextWakeUs(); }
    // Whether anything is known to change every frame: a tween, or a timed sequence that waits
    // for the next frame, a physics step or a condition.
    bool animating() const { return tweens_->count() > 0 || scheduler_->hasEveryFrameWaits(); }
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

private:
    void advanceClock();
    void runPhysicsSteps();

    EngineConfig config_;
    std::unique_ptr<Registry> registry_;  // first in, last out: components leave their slots as they go
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Random> effectsRandom_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<DrawList> drawList_;
    std::unique_ptr<World> world_;
    std::unique_ptr<Physics> physics_;
    std::function<void()> render_;
    Camera camera_;
    Engine* previous_ = nullptr;

    std::int64_t frame_ = 0;
    std::int64_t timeUs_ = 0;          // scaled game time of this frame
    std::int64_t deltaUs_ = 0;
    std::int64_t unscaledUs_ = 0;
    std::int64_t unscaledDeltaUs_ = 0;
    std::int64_t fixedTimeUs_ = 0;
    std::int64_t physicsSteps_ = 0;
    std::uint64_t lastCounter_ = 0;
    std::int64_t frameRequestUs_ = INT64_MAX;
    float timeScale_ = 1;
    bool inFixedStep_ = false;
    bool quit_ = false;
};

// Shorthands for gameplay code.
inline Engine& engine() { return Engine::current(); }
inline World& world() { return Engine::current().world(); }
// The object in T's registry slot of the running engine; nullptr when the slot is empty or no
// engine runs.
template <class T>
T* registered() {
    return Engine::exists() ? Engine::current().registry().find<T>() : nullptr;
}

}  // namespace engine
