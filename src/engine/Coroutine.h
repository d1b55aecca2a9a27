#pragma once
// Timed sequences: C++20 coroutines owned by a component and advanced by the engine at fixed points
// of the frame. A sequence is written as a `Task` function and waits with
//   co_await seconds(0.5f);   co_await nextFrame();   co_await endOfFrame();
//   co_await physicsStep();   co_await until([&] { return done; });   co_await otherTask();
// Pitfalls the compiler does not warn about: take coroutine parameters by value (a reference bound
// to a temporary dangles), and never make a capturing lambda itself the coroutine. g++ 12 also
// destroys a lambda with by-value captures twice when it is written inside the co_await
// expression: name it first (`auto done = [h] { ... }; co_await until(done);`).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Component;

class [[nodiscard]] Task {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    // Awaiting a task runs it to completion inside the awaiting sequence (symmetric transfer).
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        handle_.promise().continuation = awaiting;
        return handle_;
    }
    void await_resume() const {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

using RoutineId = std::uint64_t;

enum class WaitKind { None, NextFrame, Seconds, Condition, PhysicsStep, EndOfFrame };

// Advances every running sequence. The engine calls the three resume passes at their points of the
// frame; a wait armed during a pass is never resumed by that same pass.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the task at once up to its first wait (as a started sequence does) and keeps it.
    RoutineId start(Task task, Component* owner);
    void stop(RoutineId id);
    void stopAllOf(const Component* owner);
    void stopAll();
    bool isRunning(RoutineId id) const;
    std::size_t count() const;
    // The game time (microseconds) of the earliest wait for seconds; none: INT64_MAX.
    std::int64_t nextWakeUs() const;
    // Whether a sequence waits for the next frame, a physics step, the end of a frame or a
    // condition: something that runs every frame. A condition unmet for a second or more waits
    // for something from outside the frames (a download, a sign-in): it does not count, and a
    // resting window still looks at it whenever it wakes.
    bool hasEveryFrameWaits() const;
    static constexpr std::int64_t kLongConditionUs = 1000000;

    // Frame bookkeeping, set by the engine.
    void setFrame(std::int64_t frame, std::int64_t timeUs) { frame_ = frame; timeUs_ = timeUs; }
    void setTimeUs(std::int64_t timeUs) { timeUs_ = timeUs; }
    void beginUpdatePhase() { updatePhase_ = true; }

    void resumePhysicsStepWaits();  // after each physics step and its contact callbacks
    void resumeFrameWaits();        // after the updates: next frame, seconds, conditions
    void resumeEndOfFrameWaits();   // after rendering; also closes the frame

    // Used by the awaitables: arms the wait of the sequence that is running now.
    static void armCurrent(std::coroutine_handle<> h, WaitKind kind, std::int64_t wakeUs,
                           std::function<bool()> condition);
    static Scheduler* active();

private:
    struct Routine;
    void resume(Routine& r);
    void sweep();
    template <class Pred>
    void resumeWhere(Pred ready);

    std::vector<std::unique_ptr<Routine>> routines_;
    RoutineId nextId_ = 1;
    std::int64_t frame_ = 0;
    std::int64_t timeUs_ = 0;
    std::int64_t physicsSteps_ = 0;
    bool updatePhase_ = false;
    bool endOfFramePhase_ = false;
    int passDepth_ = 0;
    Routine* running_ = nullptr;
    Scheduler* previousActive_ = nullptr;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct WaitSimple {
    WaitKind kind;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct WaitCondition {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Seconds of game time, checked after the updates of each later frame.
inline WaitSeconds seconds(float s) { return {s}; }
// Resume after the updates of the next frame.
inline WaitSimple nextFrame() { return {WaitKind::NextFrame}; }
// Resume after the frame has been rendered.
inline WaitSimple endOfFrame() { return {WaitKind::EndOfFrame}; }
// Resume after the next physics step and its contact callbacks.
inline WaitSimple physicsStep() { return {WaitKind::PhysicsStep}; }
// Resume after the updates of the first frame in which the condition holds (at once if it holds now).
inline WaitCondition until(std::function<bool()> condition) { return {std::move(condition)}; }

}  // namespace engine
