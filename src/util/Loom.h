#pragma once
// The main-thread queue: accepts actions from any thread and runs them on the main thread at the
// next frame, or once a delay in game time has passed. Scene objects may only be touched on the
// main thread, so callbacks that arrive on other threads (ad events, background work) hand their
// effects to the game through here.
//
// One instance per run, on an object "Loom" kept across scene changes, created by the first call
// of Initialize() or Current() on the main thread. While the instance is disabled (or gone) queued
// actions are dropped without a message, and no new instance is created. The run's queue, its
// background pool and the record that the instance was made live in the engine's registry, so a
// new engine (a test, a headless run) starts with a fresh queue.
//
// The static operations look the run up in the registry and so belong to the main thread. Code
// on another thread posts through a Handle taken on the main thread (MainThread()): a handle keeps
// the queue itself alive, so a post that comes after the run has ended is dropped, never lost in
// freed memory.
//
// Every frame (update phase) the queue takes the actions waiting for the next frame, in queueing
// order, then the delayed actions that are due, in queueing order, and runs them outside its locks.
// An action queued from inside an action runs one frame later. An exception thrown by a main-thread
// action propagates out of the frame; the rest of that batch is lost.
//
// RunAsync runs an action on a background pool, at most `maxThreads()` at once: the caller waits
// (without spinning) while the pool is full. An exception thrown by a pooled action is swallowed.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/Component.h"

namespace util {

class Loom : public engine::Component {
public:
    using Action = std::function<void()>;

    static constexpr const char* kObjectName = "Loom";

    // The waiting actions; safe from any thread.
    class Queue;
    // A way to the run's queue for code on other threads; empty handles drop what is posted.
    class Handle {
    public:
        Handle() = default;
        explicit Handle(std::shared_ptr<Queue> queue) : queue_(std::move(queue)) {}
        // Next frame (time 0) or after `time` seconds of game time.
        void QueueOnMainThread(Action action, float time = 0) const;

    private:
        std::shared_ptr<Queue> queue_;
    };

    // Cap on background actions running at once.
    static int maxThreads();
    // Background actions running now.
    static int numThreads();

    // Creates the instance when none was created yet (main thread, with a running engine).
    static void Initialize();
    // Initialize(), then the instance; null when it is disabled or gone.
    static Loom* Current();
    // Initialize(), then a handle on the run's queue for other threads (main thread).
    static Handle MainThread();

    // Next frame (time 0) or after `time` seconds of game time (main thread).
    static void QueueOnMainThread(Action action);
    static void QueueOnMainThread(Action action, float time);
    // Runs `action` on the background pool; blocks while `maxThreads()` actions run.
    static void RunAsync(Action action);

    // Actions waiting: for the next frame, and delayed.
    std::size_t waitingCount() const;
    std::size_t delayedCount() const;

protected:
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend struct LoomRun;

    void runNextFrameActions();
    void runDueDelayedActions();
    void release();

    std::shared_ptr<Queue> queue_;
    std::vector<Action> _currentActions;
    struct DelayedQueueItem {
        float time = 0;  // game time at which the action is due
        Action action;
    };
    std::vector<DelayedQueueItem> _currentDelayed;
};

}  // namespace util
