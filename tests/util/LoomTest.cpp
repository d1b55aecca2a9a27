// The main-thread queue: next-frame and delayed actions in queueing order, actions queued from an
// action, a disabled queue, producers on several threads at once, and the capped background pool.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "support/LogCapture.h"
#include "util/Loom.h"

namespace util {
namespace {

TEST(LoomTest, CreatedOnceAndKeptAcrossScenes) {
    engine::Engine eng;
    eng.world().registerScene("a", [](engine::World&) {});
    Loom* loom = Loom::Current();
    ASSERT_NE(loom, nullptr);
    EXPECT_EQ(loom->gameObject().name(), "Loom");
    eng.world().loadScene("a");
    eng.frame();
    EXPECT_EQ(Loom::Current(), loom);
    // The scene is empty, so the one object left is the Loom itself, kept through the load and not
    // made twice.
    EXPECT_EQ(eng.world().objectCount(), 1u);
}

TEST(LoomTest, NextFrameActionsRunInQueueingOrder) {
    engine::Engine eng;
    std::vector<int> ran;
    Loom::QueueOnMainThread([&] { ran.push_back(1); });
    // A delay of 0 joins the same queue as a call without a delay, so it keeps its place behind
    // the first action.
    Loom::QueueOnMainThread([&] { ran.push_back(2); }, 0);
    // Queueing never runs an action on the spot, even when called from the main thread.
    EXPECT_TRUE(ran.empty());
    eng.frame();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    eng.frame();
    EXPECT_EQ(ran.size(), 2u);
}

TEST(LoomTest, DelayedActionRunsAtFirstFrameAtItsGameTime) {
    struct Case {
        float delay;
        std::int64_t frame;  // the frame that runs it, counted from the frame it was queued in
    };
    // The expected frames fit steps of a sixtieth of a second: 0.5 s is 30 frames, 0.51 s is 30.6
    // and so waits for the 31st, and the tiniest delay still waits for the next frame.
    for (const Case c : {Case{0.0001f, 1}, Case{0.5f, 30}, Case{0.51f, 31}}) {
        engine::Engine eng;
        eng.frame();
        const std::int64_t queuedAt = eng.frameCount();
        std::int64_t ranAt = -1;
        Loom::QueueOnMainThread([&] { ranAt = eng.frameCount(); }, c.delay);
        // The limit of 40 ends the loop if the action never runs; ranAt then stays -1 and the
        // check fails.
        for (int i = 0; i < 40 && ranAt < 0; ++i) eng.frame();
        EXPECT_EQ(ranAt - queuedAt, c.frame) << "delay " << c.delay;
    }
}

TEST(LoomTest, ActionQueuedFromAnActionRunsOneFrameLater) {
    engine::Engine eng;
    std::vector<std::int64_t> frames;
    // An action queued while a batch runs goes into the next batch, so one that keeps queueing
    // itself cannot hold a frame forever.
    Loom::QueueOnMainThread([&] {
        frames.push_back(eng.frameCount());
        Loom::QueueOnMainThread([&] { frames.push_back(eng.frameCount()); });
    });
    eng.runFrames(3);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST(LoomTest, DisabledQueueDropsActionsAndMakesNoNewInstance) {
    engine::Engine eng;
    Loom* loom = Loom::Current();
    loom->setEnabled(false);
    int ran = 0;
    for (int i = 0; i < 5; ++i) Loom::QueueOnMainThread([&] { ++ran; });
    Loom::QueueOnMainThread([&] { ++ran; }, 0.1f);
    // Current() gives null while the queue is disabled, although the object still exists, and does
    // not create a second one; the object count at the end confirms it.
    EXPECT_EQ(Loom::Current(), nullptr);
    EXPECT_EQ(loom->waitingCount(), 0u);
    EXPECT_EQ(loom->delayedCount(), 0u);
    loom->setEnabled(true);
    // Ten frames are longer than the 0.1 s delay, so the delayed action would have shown up here
    // had it been kept.
    eng.runFrames(10);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(eng.world().objectCount(), 1u);
}

TEST(LoomTest, AHandleDropsWhatItPostsOnceItsRunHasEnded) {
    Loom::Handle kept;
    int ran = 0;
    {
        engine::Engine first;
        kept = Loom::MainThread();
        kept.QueueOnMainThread([&] { ++ran; });
        first.frame();
        ASSERT_EQ(ran, 1);
    }
    // Posted from another thread after the run's end: nowhere to run, nothing freed is touched.
    std::thread late([&] { kept.QueueOnMainThread([&] { ran += 10; }); });
    // Joined before the second engine exists, so the action is posted while no engine is running.
    late.join();
    engine::Engine second;
    Loom* fresh = Loom::Current();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->waitingCount(), 0u);
    second.runFrames(2);
    // The late action would have added 10. It is dropped and does not pass to the next engine's
    // queue.
    EXPECT_EQ(ran, 1);
}

TEST(LoomTest, ThrowingActionIsLoggedAndLosesTheRestOfItsBatch) {
    engine::Engine eng;
    testsupport::LogCapture log;
    int ran = 0;
    // Both actions are queued before the frame and so form one batch. The throw costs the second
    // its turn, which is why the final count is 10 and not 11.
    Loom::QueueOnMainThread([] { throw std::runtime_error("boom"); });
    Loom::QueueOnMainThread([&] { ++ran; });
    eng.frame();
    EXPECT_TRUE(log.contains("Loom: a queued action failed: boom"));
    Loom::QueueOnMainThread([&] { ran += 10; });
    eng.frame();
    EXPECT_EQ(ran, 10);
}

TEST(LoomTest, ProducersOnManyThreadsLoseNothingAndKeepTheirOrder) {
    engine::Engine eng;
    // Taken on the main thread before the producers start; they post through this handle.
    const Loom::Handle mainThread = Loom::MainThread();
    constexpr int kThreads = 8, kEach = 2000;
    // Each list is changed only by actions, which run on the main thread, so the lists need no
    // lock although many threads queue.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> delayedRan{0};
    // Holds the producers back until all are started, so that they really compete for the queue.
    std::atomic<bool> go{false};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kEach; ++i) {
                mainThread.QueueOnMainThread([&seen, t, i] { seen[t].push_back(i); });
                // Every hundredth step adds a delayed action: 20 per thread and 160 in all.
                if (i % 100 == 0) mainThread.QueueOnMainThread([&] { ++delayedRan; }, 0.05f);
            }
        });
    go = true;
    // The main thread keeps running frames while the producers queue.
    bool running = true;
    while (running) {
        eng.frame();
        running = false;
        for (int t = 0; t < kThreads; ++t) running = running || static_cast<int>(seen[t].size()) < kEach;
    }
    for (auto& p : producers) p.join();
    // The last delayed actions may have been queued just now; ten frames outlast their 0.05 s.
    eng.runFrames(10);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(static_cast<int>(seen[t].size()), kEach);
        EXPECT_TRUE(std::is_sorted(seen[t].begin(), seen[t].end())) << "thread " << t;
    }
    EXPECT_EQ(delayedRan.load(), kThreads * kEach / 100);
}

TEST(LoomTest, RunAsyncRunsEveryActionAtMostEightAtOnce) {
    engine::Engine eng;
    std::atomic<int> running{0}, peak{0}, done{0};
    for (int i = 0; i < 24; ++i)
        Loom::RunAsync([&, i] {
            const int now = ++running;
            int before = peak.load();
            // Raises the peak to now unless another thread has already set it higher. A failed
            // exchange reloads before, so the loop tries again only while now is still larger.
            while (now > before && !peak.compare_exchange_weak(before, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            --running;
            ++done;
            // Thrown after the counters are updated, so all 24 still count as done. The pool has
            // to catch it, since an exception that leaves a thread ends the process.
            if (i % 5 == 0) throw std::runtime_error("swallowed");
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // done rises before a worker has finished, so the thread count must reach zero too. The
    // actions also refer to this test's local counters, which must outlive them.
    while ((done < 24 || Loom::numThreads() > 0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(done.load(), 24);
    EXPECT_EQ(Loom::numThreads(), 0);
    EXPECT_LE(peak.load(), Loom::maxThreads());
    // Without this check a pool that ran one action at a time would pass.
    EXPECT_GE(peak.load(), 2);
}

}  // namespace
}  // namespace util
