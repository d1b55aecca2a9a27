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

// A background action's failure stays with it.
void runSwallowing(const Loom::Action& action) {
    try {
        if (action) action();
    } catch (...) {
    }
}

}  // namespace

class Loom::Queue {
public:
    explicit Queue(std::thread::id mainThread) : mainThread_(mainThread) {}

    void post(Action action, float time) {
        // Held while adding, so an action never meets a queue that is being closed at that moment.
        std::lock_guard open(openLock_);
        if (!open_) return;
        if (time == 0) {
            std::lock_guard lock(actionsLock_);
            actions_.push_back(std::move(action));
            return;
        }
        // Off the main thread the engine's clock is not ours to read: the latest frame's time serves.
        const float now = std::this_thread::get_id() == mainThread_ ? engine::engine().time() : frameTime_.load();
        std::lock_guard lock(delayedLock_);
        delayed_.push_back({now + time, std::move(action)});
    }

    void close() {
        std::lock_guard open(openLock_);
        open_ = false;
    }

    std::size_t waitingCount() const {
        std::lock_guard lock(actionsLock_);
        return actions_.size();
    }
    std::size_t delayedCount() const {
        std::lock_guard lock(delayedLock_);
        return delayed_.size();
    }

    void setFrameTime(float t) { frameTime_.store(t); }
    void takeNextFrameActions(std::vector<Action>& out) {
        std::lock_guard lock(actionsLock_);
        out.swap(actions_);
    }
    void takeDueDelayedActions(float now, std::vector<DelayedQueueItem>& out) {
        std::lock_guard lock(delayedLock_);
        std::vector<DelayedQueueItem> waiting;
        for (auto& item : delayed_) (item.time <= now ? out : waiting).push_back(std::move(item));
        delayed_.swap(waiting);
    }

private:
    const std::thread::id mainThread_;
    std::mutex openLock_;
    bool open_ = true;
    mutable std::mutex actionsLock_;
    mutable std::mutex delayedLock_;
    std::vector<Action> actions_;
    std::vector<DelayedQueueItem> delayed_;
    // The game time of the latest frame, for callers off the main thread.
    std::atomic<float> frameTime_{0};
};

namespace {

// Background workers for RunAsync. Admission is capped by maxThreads: a caller waits on a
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

    static constexpr int maxThreads = 8;
    int running() const { return running_.load(); }

    void submit(Loom::Action action) {
        std::unique_lock lock(mutex_);
        admit_.wait(lock, [this] { return running_.load() < maxThreads; });
        running_.fetch_add(1);
        tasks_.push_back(std::move(action));
        while (static_cast<int>(workers_.size()) < maxThreads) workers_.emplace_back([this] { work(); });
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
            runSwallowing(action);
            {
                std::lock_guard lock(mutex_);
                running_.fetch_sub(1);
            }
            admit_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable admit_;
    std::condition_variable work_;
    std::deque<Loom::Action> tasks_;
    std::vector<std::thread> workers_;
    std::atomic<int> running_{0};
    bool stop_ = false;
};

}  // namespace

// What the run keeps of its queue, in the engine's registry: the queue of the instance (made
// once; made again only after the instance was destroyed), the instance while it is enabled, and
// the background pool, whose workers finish when the engine goes.
struct LoomRun {
    bool made = false;
    std::shared_ptr<Loom::Queue> queue;
    Loom* instance = nullptr;
    Pool pool;

    void adopt(Loom* loom) {
        instance = loom;
        loom->queue_ = queue;
    }
};

namespace {

LoomRun* findRun() { return engine::registered<LoomRun>(); }

// Creates the instance once per run (main thread).
LoomRun* initialize() {
    if (!engine::Engine::exists()) return nullptr;
    engine::Registry& registry = engine::engine().registry();
    LoomRun& run = registry.ownOnce<LoomRun>([] { return std::make_unique<LoomRun>(); });
    if (run.made) return &run;
    run.made = true;
    run.queue = std::make_shared<Loom::Queue>(std::this_thread::get_id());
    engine::World& world = engine::world();
    engine::GameObject* object = world.createObject(Loom::kObjectName);
    world.keepAcrossLoads(object);
    run.adopt(object->addComponent<Loom>());
    return &run;
}

}  // namespace

void Loom::Handle::QueueOnMainThread(Action action, float time) const {
    if (queue_) queue_->post(std::move(action), time);
}

int Loom::maxThreads() { return Pool::maxThreads; }

int Loom::numThreads() {
    const LoomRun* run = findRun();
    return run ? run->pool.running() : 0;
}

void Loom::Initialize() { initialize(); }

Loom* Loom::Current() {
    const LoomRun* run = initialize();
    return run ? run->instance : nullptr;
}

Loom::Handle Loom::MainThread() {
    const LoomRun* run = initialize();
    return Handle(run && run->instance ? run->queue : nullptr);
}

void Loom::QueueOnMainThread(Action action) { QueueOnMainThread(std::move(action), 0); }

void Loom::QueueOnMainThread(Action action, float time) {
    const LoomRun* run = initialize();
    if (run && run->instance) run->queue->post(std::move(action), time);
}

void Loom::RunAsync(Action action) {
    if (LoomRun* run = initialize()) {
        run->pool.submit(std::move(action));
        return;
    }
    // No run to keep a pool: the action runs here.
    runSwallowing(action);
}

std::size_t Loom::waitingCount() const { return queue_ ? queue_->waitingCount() : 0; }

std::size_t Loom::delayedCount() const { return queue_ ? queue_->delayedCount() : 0; }

void Loom::update() {
    if (!queue_) return;
    queue_->setFrameTime(engine::engine().time());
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
    queue_->takeNextFrameActions(_currentActions);
    for (auto& action : _currentActions)
        if (action) action();
}

void Loom::runDueDelayedActions() {
    _currentDelayed.clear();
    queue_->takeDueDelayedActions(engine::engine().time(), _currentDelayed);
    for (auto& item : _currentDelayed)
        if (item.action) item.action();
}

void Loom::release() {
    if (queue_) queue_->close();
    if (LoomRun* run = gameObject().world().engine().registry().find<LoomRun>(); run && run->instance == this)
        run->instance = nullptr;
}

void Loom::onDisable() { release(); }

void Loom::onDestroy() {
    release();
    // A destroyed instance (unlike a disabled one) may be followed by a new one in the same run.
    if (LoomRun* run = gameObject().world().engine().registry().find<LoomRun>(); run && run->queue == queue_)
        run->made = false;
}

}  // namespace util
