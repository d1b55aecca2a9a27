#include "util/Loom.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace util {

namespace {

// Guards the instance pointer, so an action queued from another thread never meets an instance
// that is being disabled or destroyed at that moment.
std::mutex currentLock;
Loom* s_current = nullptr;
bool s_initialized = false;
std::thread::id s_mainThread;

bool onMainThread() { return s_initialized && std::this_thread::get_id() == s_mainThread; }

// Background workers for RunAsync. Admission is capped by Loom::maxThreads: a caller waits on a
// condition variable while that many actions run.
class Pool {
public:
    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        work_.notify_all();
        for (auto& t : workers_) t.join();
    }

    void submit(Loom::Action action) {
        std::unique_lock lock(mutex_);
        admit_.wait(lock, [] { return Loom::numThreads.load() < Loom::maxThreads; });
        Loom::numThreads.fetch_add(1);
        tasks_.push_back(std::move(action));
        while (static_cast<int>(workers_.size()) < Loom::maxThreads) workers_.emplace_back([this] { work(); });
        work_.notify_one();
    }

private:
    void work() {
        for (;;) {
            Loom::Action action;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
                if (tasks_.empty()) return;
                action = std::move(tasks_.front());
                tasks_.pop_front();
            }
            try {
                if (action) action();
            } catch (...) {
                // A background action's failure stays with it.
            }
            {
                std::lock_guard lock(mutex_);
                Loom::numThreads.fetch_sub(1);
            }
            admit_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable admit_;
    std::condition_variable work_;
    std::deque<Loom::Action> tasks_;
    std::vector<std::thread> workers_;
    bool stop_ = false;
};

Pool& pool() {
    static Pool p;
    return p;
}

// Creates the instance once per run; the caller holds currentLock.
void initializeLocked() {
    if (s_initialized || !engine::Engine::exists()) return;
    s_initialized = true;
    s_mainThread = std::this_thread::get_id();
    engine::World& world = engine::world();
    engine::GameObject* object = world.createObject(Loom::kObjectName);
    world.keepAcrossLoads(object);
    s_current = object->addComponent<Loom>();
}

}  // namespace

void Loom::Initialize() {
    std::lock_guard lock(currentLock);
    initializeLocked();
}

Loom* Loom::Current() {
    std::lock_guard lock(currentLock);
    initializeLocked();
    return s_current;
}

void Loom::QueueOnMainThread(Action action) { QueueOnMainThread(std::move(action), 0); }

void Loom::QueueOnMainThread(Action action, float time) {
    std::lock_guard lock(currentLock);
    initializeLocked();
    if (s_current) s_current->enqueue(std::move(action), time);
}

void Loom::RunAsync(Action action) {
    Initialize();
    pool().submit(std::move(action));
}

void Loom::enqueue(Action action, float time) {
    if (time == 0) {
        std::lock_guard lock(actionsLock_);
        _actions.push_back(std::move(action));
        return;
    }
    // Off the main thread the engine's clock is not ours to read: the latest frame's time serves.
    const float now = onMainThread() ? engine::engine().time() : frameTime_.load();
    std::lock_guard lock(delayedLock_);
    _delayed.push_back({now + time, std::move(action)});
}

std::size_t Loom::waitingCount() const {
    std::lock_guard lock(actionsLock_);
    return _actions.size();
}

std::size_t Loom::delayedCount() const {
    std::lock_guard lock(delayedLock_);
    return _delayed.size();
}

void Loom::update() {
    frameTime_.store(engine::engine().time());
    try {
        runNextFrameActions();
    } catch (const std::exception& e) {
        // The rest of this batch is lost; the delayed actions wait for the next frame.
        engine::Log::error(std::string("Loom: a queued action failed: ") + e.what());
        return;
    }
    try {
        runDueDelayedActions();
    } catch (const std::exception& e) {
        engine::Log::error(std::string("Loom: a delayed action failed: ") + e.what());
    }
}

void Loom::runNextFrameActions() {
    _currentActions.clear();
    {
        std::lock_guard lock(actionsLock_);
        _currentActions.swap(_actions);
    }
    for (auto& action : _currentActions)
        if (action) action();
}

void Loom::runDueDelayedActions() {
    const float now = engine::engine().time();
    _currentDelayed.clear();
    {
        std::lock_guard lock(delayedLock_);
        std::vector<DelayedQueueItem> waiting;
        for (auto& item : _delayed) (item.time <= now ? _currentDelayed : waiting).push_back(std::move(item));
        _delayed.swap(waiting);
    }
    for (auto& item : _currentDelayed)
        if (item.action) item.action();
}

void Loom::release() {
    std::lock_guard lock(currentLock);
    if (s_current == this) s_current = nullptr;
}

void Loom::onDisable() { release(); }

void Loom::onDestroy() {
    release();
    // The instance only goes with the engine (the end of a run): a later run in this process, as
    // tests make, gets its own queue.
    std::lock_guard lock(currentLock);
    if (!s_current) s_initialized = false;
}

}  // namespace util
