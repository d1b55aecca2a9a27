/*
 * Builds the engine's subsystems, advances the clock and runs the frame. Each frame turns elapsed
 * time into scaled game time; physics catches up with it in fixed 20 ms steps before updates,
 * tweens and rendering run once. The scheduler's clock follows physics time inside those steps and
 * returns to frame time after them. Constructing an engine makes it the current one, and
 * destroying the current one restores its predecessor.
 */
#include "engine/Engine.h"

#include <SDL.h>

#include <cassert>
#include <cmath>
#include <limits>

#include "engine/Drawable.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"

namespace engine {

namespace {
Engine* s_current = nullptr;
constexpr std::int64_t kStepUs = 20000;
constexpr int kMaxStepsPerFrame = 8;
// A stalled frame counts as a quarter of a second at most; a window at rest wakes at least that
// often, so the clock keeps up with the wall while nothing moves.
constexpr std::int64_t kMaxFrameUs = 250000;
}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)), previous_(s_current) {
    s_current = this;
    registry_ = std::make_unique<Registry>();
    if (!config_.dataDir.empty()) Log::setFile(config_.dataDir / "glimmer-pop.log");
    scheduler_ = std::make_unique<Scheduler>();
    random_ = std::make_unique<Random>(config_.seed);
    effectsRandom_ = std::make_unique<Random>(config_.seed ^ 0x9E3779B97F4A7C15ull);
    input_ = std::make_unique<Input>();
    tweens_ = std::make_unique<Tweens>();
    prefs_ = std::make_unique<PreferenceStore>(config_.dataDir.empty() ? std::filesystem::path(":memory:")
                                                                       : config_.dataDir / "prefs.sqlite");
    resources_ = std::make_unique<Resources>(config_.assetDir);
    drawList_ = std::make_unique<DrawList>();
    world_ = std::make_unique<World>(*this);
    physics_ = std::make_unique<Physics>(*world_);
}

Engine::~Engine() {
    // Cleared while the other subsystems still exist: a drawable's onDisable, for one, goes
    // through the world to the engine's draw list.
    world_->clear();
    registry_->releaseOwned();
    scheduler_->stopAll();
    physics_.reset();
    world_.reset();
    prefs_.reset();
    if (s_current == this) s_current = previous_;
}

Engine& Engine::current() {
    assert(s_current && "no engine exists");
    return *s_current;
}

bool Engine::exists() { return s_current != nullptr; }

float Engine::deltaTime() const {
    if (inFixedStep_) return Physics::kStep;
    return static_cast<float>(static_cast<double>(deltaUs_) * 1e-6);
}

void Engine::advanceClock() {
    ++frame_;
    std::int64_t delta;
    if (config_.virtualClock) {
        // Exactly 60 frames a second: frame n ends at n / 60 s.
        const std::int64_t now = frame_ * 1000000 / 60;
        // Subtracting two truncated end times keeps rounding from piling up: the first three
        // frames last 16666, 16667 and 16667 us, exactly 50000 together.
        delta = now - (frame_ - 1) * 1000000 / 60;
    } else {
        const std::uint64_t counter = SDL_GetPerformanceCounter();
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        // The first frame has no earlier counter to measure from, so it counts as about 1/60 s.
        delta = lastCounter_ == 0 ? 16667 : std::llround(static_cast<double>(counter - lastCounter_) * 1e6 / freq);
        lastCounter_ = counter;
        if (delta > kMaxFrameUs) delta = kMaxFrameUs;
        if (delta < 0) delta = 0;
    }
    unscaledDeltaUs_ = delta;
    unscaledUs_ += delta;
    deltaUs_ = std::llround(static_cast<double>(delta) * timeScale_);
    timeUs_ += deltaUs_;
}

void Engine::runPhysicsSteps() {
    int steps = 0;
    // A remainder under 20 ms carries over: at 60 frames a second, frame 1 ends at 16666 us and
    // takes no step, frame 2 at 33333 us takes one.
    while (fixedTimeUs_ + kStepUs <= timeUs_) {
        // With no backlog before it, a 250 ms frame would need 12 steps; after 8, physics time
        // jumps from 160 to 250 ms.
        if (steps == kMaxStepsPerFrame) {
            fixedTimeUs_ = timeUs_;  // drop the backlog rather than spiral
            break;
        }
        fixedTimeUs_ += kStepUs;
        inFixedStep_ = true;
        scheduler_->setTimeUs(fixedTimeUs_);
        world_->runStarts();
        world_->runFixedUpdates();
        physics_->step(Physics::kStep);
        physics_->dispatchContacts();
        ++physicsSteps_;
        scheduler_->resumePhysicsStepWaits();
        ++steps;
    }
    inFixedStep_ = false;
}

void Engine::frame() {
    advanceClock();
    // Reset before any update runs, so requests made during this frame survive until the wait that
    // follows it.
    frameRequestUs_ = std::numeric_limits<std::int64_t>::max();
    scheduler_->setFrame(frame_, timeUs_);
    input_->beginFrame();
    runPhysicsSteps();
    scheduler_->setTimeUs(timeUs_);
    scheduler_->beginUpdatePhase();
    world_->runStarts();
    world_->runUpdates();
    scheduler_->resumeFrameWaits();
    tweens_->update(deltaTime());
    world_->runLateUpdates();
    world_->sweepDestroyed();
    if (render_) render_();
    scheduler_->resumeEndOfFrameWaits();
    // A scene change is a calm moment to fold the store's write-ahead log back into its file.
    if (world_->applyPendingLoad()) prefs_->checkpoint();
}

std::int64_t Engine::realMicrosUntilNextTimer() const {
    constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
    const std::int64_t wake = std::min(scheduler_->nextWakeUs(), frameRequestUs_);
    if (wake == kNever || timeScale_ <= 0) return kNever;
    // Converts game time to real time: 50000 us ahead at time scale 0.5 is 100000 us of waiting.
    // An overdue wake-up gives 0.
    return std::max<std::int64_t>(0, std::llround(static_cast<double>(wake - timeUs_) / static_cast<double>(timeScale_)));
}

void Engine::runFrames(int n) {
    for (int i = 0; i < n && !quit_; ++i) frame();
}

bool Engine::runUntil(const std::function<bool()>& done, float maxSeconds) {
    // The limit counts unscaled time, so it still runs out when the time scale is zero.
    const std::int64_t end = unscaledUs_ + std::llround(static_cast<double>(maxSeconds) * 1e6);
    while (!done() && unscaledUs_ < end && !quit_) frame();
    return done();
}

}  // namespace engine
