#pragma once
// The main-thread queue: accepts actions from any thread and runs them on the main thread at the
// next frame, or once a delay in game time has passed. Scene objects may only be touched on the
// main thread, so callbacks that arrive on other threads (ad events, background work) hand their
// effects to the game through here.
//
// One instance per run, on an object "Loom" kept across scene changes, created by the first call
// of Initialize() or Current() on the main thread. While the instance is disabled (or gone) queued
// actions are dropped without a message, and no new instance is created.
//
// Every frame (update phase) the queue takes the actions waiting for the next frame, in queueing
// order, then the delayed actions that are due, in queueing order, and runs them outside its locks.
// An action queued from inside an action runs one frame later. An exception thrown by a main-thread
// action propagates out of the frame; the rest of that batch is lost.
//
// RunAsync runs an action on a background pool, at most `maxThreads` at once: the caller waits
// (without spinning) while the pool is full. An exception thrown by a pooled action is swallowed.

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/Component.h"

namespace util {

class Loom : public engine::Component {
public:
    using Action = std::function<void()>;

    // Cap on background actions running at once.
    static inline int maxThreads = 8;
    // Background actions running now.
    static inline std::atomic<int> numThreads{0};

    static constexpr const char* kObjectName = "Loom";

    // Creates the instance when none was created yet (main thread, with a running engine).
    static void Initialize();
    // Initialize(), then the instance; null when it is disabled or gone.
    static Loom* Current();

    // Next frame (time 0) or after `time` seconds of game time; from any thread.
    static void QueueOnMainThread(Action action);
    static void QueueOnMainThread(Action action, float time);
    // Runs `action` on the background pool; blocks while `maxThreads` actions run.
    static void RunAsync(Action action);

    // Actions waiting: for the next frame, and delayed.
    std::size_t waitingCount() const;
    std::size_t delayedCount() const;

protected:
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct DelayedQueueItem {
        float time = 0;  // game time at which the action is due
        Action action;
    };

    void enqueue(Action action, float time);
    void runNextFrameActions();
    void runDueDelayedActions();
    void release();

    mutable std::mutex actionsLock_;
    mutable std::mutex delayedLock_;
    std::vector<Action> _actions;
    std::vector<DelayedQueueItem> _delayed;
    std::vector<Action> _currentActions;
    std::vector<DelayedQueueItem> _currentDelayed;
    // The game time of the latest frame, for callers off the main thread.
    std::atomic<float> frameTime_{0};
};

}  // namespace util
