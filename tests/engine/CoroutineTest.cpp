// Timed sequences driven by the real frame: when each wait resumes (seconds, next frame, physics
// step, end of frame, condition, nested task), and every way a sequence ends. The sequences are
// free functions taking their parameters by value.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace engine {
namespace {

// Owns sequences; optionally starts one from start() and runs an action from update().
class Host : public Component {
public:
    // Set it before the frame that runs start(). It is a factory rather than a Task, so the
    // sequence is created at the moment it is started.
    std::function<Task()> startSequence;
    std::function<void(Host&)> onUpdate;
    RoutineId startedId = 0;

protected:
    void start() override {
        if (startSequence) startedId = startCoroutine(startSequence());
    }
    void update() override {
        if (onUpdate) onUpdate(*this);
    }
};

// -1 means "not reached yet". Zero cannot serve for that, because code running before the first
// frame sees frame count 0.
struct Stamp {
    std::int64_t frame = -1;
    std::int64_t timeUs = -1;
    std::int64_t steps = -1;
    bool inFixedStep = false;
};

Stamp stampNow(const Engine& eng) { return {eng.frameCount(), eng.timeUs(), eng.physicsStepCount(), eng.inFixedStep()}; }

// Counts how many frames of a sequence have been destroyed.
struct FrameGuard {
    // Declared as a local of a sequence, it is destroyed when the body finishes, throws, or is
    // freed while waiting. A body that never began has no guard and adds nothing. The counter has
    // to outlive the sequence, in most tests by being declared before the engine.
    int* destroyed;
    ~FrameGuard() { ++*destroyed; }
};

// Stamps the moment the body begins and the moment it resumes. The pointers are copied into the
// coroutine frame, so what they point to has to stay alive for as long as the sequence can run.
Task stampAroundSeconds(Engine* eng, float s, Stamp* started, Stamp* resumed) {
    *started = stampNow(*eng);
    co_await seconds(s);
    *resumed = stampNow(*eng);
}

TEST(Coroutine, SecondsResumeAfterExactlyThatManyFramesOfGameTime) {
    struct Case {
        float seconds;
        int startFrame;  // the frame whose starts run the sequence's start()
        int frames;      // frames at 60 fps that make up `seconds`
    };
    // Frames 1, 7, 13 ... have no physics step, so start() runs in the update phase; in the others
    // it runs inside the physics step.
    const Case cases[] = {{0.5f, 1, 30}, {0.5f, 2, 30}, {0.5f, 7, 30}, {0.5f, 11, 30},
                          {0.25f, 1, 15}, {1.0f, 3, 60}, {0.1f, 4, 6},   {2.0f, 5, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE("seconds " + std::to_string(c.seconds) + " from frame " + std::to_string(c.startFrame));
        Engine eng;
        // Leaves the engine one frame short, so the host created next gets its start() in frame
        // startFrame. For startFrame 1 this runs no frames.
        eng.runFrames(c.startFrame - 1);
        Stamp started, resumed;
        auto* host = eng.world().createObject("Host")->addComponent<Host>();
        host->startSequence = [&eng, s = c.seconds, &started, &resumed] {
            return stampAroundSeconds(&eng, s, &started, &resumed);
        };
        eng.frame();
        ASSERT_EQ(started.frame, c.startFrame);
        // Read after the frame rather than taken from `started`: when start() runs inside a
        // physics step, timeUs() gives the step's clock there. In the case that starts in frame 2
        // the frame time is about 33,333 us, so a 0.5 s wait ends at about 533,333 us, in frame
        // 32.
        const std::int64_t startFrameTimeUs = eng.timeUs();
        // Runs all but the last frame of the wait and requires silence in each. For 0.1 s from
        // frame 4, frames 5 to 9 must not resume it and frame 10 must.
        for (int i = 1; i < c.frames; ++i) {
            eng.frame();
            ASSERT_EQ(resumed.frame, -1) << "resumed early, in frame " << eng.frameCount();
        }
        eng.frame();
        EXPECT_EQ(resumed.frame, c.startFrame + c.frames);
        EXPECT_EQ(resumed.timeUs, startFrameTimeUs + std::llround(c.seconds * 1e6));
        EXPECT_NEAR(eng.time() - static_cast<float>(startFrameTimeUs) * 1e-6f, c.seconds, 1e-5f);
        // Holds even for a sequence that started inside a physics step: a wait in seconds comes
        // back in the frame's own phase.
        EXPECT_FALSE(resumed.inFixedStep);
        EXPECT_EQ(eng.scheduler().count(), 0u) << "the finished sequence is gone";
    }
}

Task recordFrames(Engine* eng, std::vector<std::int64_t>* frames) {
    // Has no end of its own; it stops when its owner, a stop call or the engine's destruction ends
    // it.
    for (;;) {
        co_await nextFrame();
        frames->push_back(eng->frameCount());
    }
}

TEST(Coroutine, NextFrameResumesOncePerFrame) {
    Engine eng;
    auto* host = eng.world().createObject("Host")->addComponent<Host>();
    std::vector<std::int64_t> fromSetup, fromUpdate;
    (void)host->startCoroutine(recordFrames(&eng, &fromSetup));  // before frame 1: resumes in frame 1
    // The second sequence is armed during frame 3's update, before that frame's pass over the
    // waits. It still must not resume in frame 3, so its record begins at 4.
    host->onUpdate = [&](Host& self) {
        if (eng.frameCount() == 3) (void)self.startCoroutine(recordFrames(&eng, &fromUpdate));
    };
    eng.runFrames(8);
    EXPECT_EQ(fromSetup, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(fromUpdate, (std::vector<std::int64_t>{4, 5, 6, 7, 8})) << "armed in an update: the next frame";
}

Task recordSteps(Engine* eng, std::vector<Stamp>* stamps) {
    for (;;) {
        co_await physicsStep();
        stamps->push_back(stampNow(*eng));
    }
}

TEST(Coroutine, PhysicsStepResumesAfterEveryStepWhateverTheirNumberPerFrame) {
    struct Case {
        float timeScale;
        int mostStepsInAFrame;  // 0.02 s steps against the scaled 1/60 s frame
        bool someFrameWithoutStep;
    };
    // At scale 1 a frame adds 16.7 ms, less than one 20 ms step, so some frames have none. At 2.5
    // it adds 41.7 ms: two steps, and a third whenever the remainders add up to a full step. At
    // 0.5 it adds 8.3 ms, so steps are two or three frames apart.
    const Case cases[] = {{1.0f, 1, true}, {2.5f, 3, false}, {0.5f, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("time scale " + std::to_string(c.timeScale));
        Engine eng;
        eng.setTimeScale(c.timeScale);
        std::vector<Stamp> stamps;
        (void)eng.world().createObject("Host")->addComponent<Host>()->startCoroutine(recordSteps(&eng, &stamps));
        int most = 0;
        bool frameWithoutStep = false;
        for (int f = 0; f < 60; ++f) {
            const auto stepsBefore = eng.physicsStepCount();
            const auto resumesBefore = stamps.size();
            eng.frame();
            const auto steps = eng.physicsStepCount() - stepsBefore;
            // Compared frame by frame, so a missed resume in one frame cannot be hidden by an
            // extra one in another.
            EXPECT_EQ(static_cast<std::int64_t>(stamps.size() - resumesBefore), steps) << "frame " << eng.frameCount();
            most = std::max(most, static_cast<int>(steps));
            frameWithoutStep |= steps == 0;
        }
        EXPECT_EQ(most, c.mostStepsInAFrame);
        EXPECT_EQ(frameWithoutStep, c.someFrameWithoutStep);
        ASSERT_FALSE(stamps.empty());
        // The nth resume has to see step n at n times 20,000 us, so the third sees step 3 at
        // 60,000 us. This holds when several steps share a frame too, which means the clock moves
        // with each step and the waits are resumed between steps.
        for (std::size_t i = 0; i < stamps.size(); ++i) {
            EXPECT_EQ(stamps[i].steps, static_cast<std::int64_t>(i) + 1);
            EXPECT_TRUE(stamps[i].inFixedStep);
            EXPECT_EQ(stamps[i].timeUs, (static_cast<std::int64_t>(i) + 1) * 20000) << "physics clock";
        }
    }
}

Task recordEndOfFrames(Engine* eng, std::vector<std::string>* log) {
    for (;;) {
        co_await endOfFrame();
        log->push_back("end@" + std::to_string(eng->frameCount()));
    }
}

TEST(Coroutine, EndOfFrameResumesAfterRenderingInTheSameFrame) {
    Engine eng;
    std::vector<std::string> log;
    // The hook writes to the same log as the sequence, so the order of the entries shows which
    // came first within a frame.
    eng.setRenderHook([&] { log.push_back("render@" + std::to_string(eng.frameCount())); });
    auto* host = eng.world().createObject("Host")->addComponent<Host>();
    host->onUpdate = [&](Host& self) {
        // Armed in the update of frame 2, the wait is still met at the end of that same frame.
        // This differs from nextFrame(), which skips the frame it was armed in.
        if (eng.frameCount() == 2) (void)self.startCoroutine(recordEndOfFrames(&eng, &log));
    };
    eng.runFrames(4);
    EXPECT_EQ(log, (std::vector<std::string>{"render@1", "render@2", "end@2", "render@3", "end@3", "render@4",
                                             "end@4"}));
}

Task stampWhen(std::shared_ptr<bool> flag, Engine* eng, Stamp* resumed) {
    // g++ 12 destroys twice whatever a lambda captures by value when the lambda (or any aggregate)
    // is written inside the co_await expression: name the condition first.
    auto holds = [flag] { return *flag; };
    // The named condition lives in the coroutine frame for as long as the wait lasts, and its own
    // copy of the shared pointer keeps the flag alive.
    co_await until(holds);
    *resumed = stampNow(*eng);
}

TEST(Coroutine, UntilResumesInTheFirstFrameTheConditionHolds) {
    struct Case {
        int setInUpdateOfFrame;  // 0: already true when the sequence waits
        std::int64_t expectedFrame;
    };
    // A condition that already holds lets the body run on inside startCoroutine(), so the stamp
    // shows frame 0. One set in an update is noticed in the same frame, which requires conditions
    // to be looked at after the updates.
    const Case cases[] = {{0, 0}, {1, 1}, {5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE("set in frame " + std::to_string(c.setInUpdateOfFrame));
        Engine eng;
        auto flag = std::make_shared<bool>(c.setInUpdateOfFrame == 0);
        Stamp resumed;
        auto* host = eng.world().createObject("Host")->addComponent<Host>();
        host->onUpdate = [&](Host&) {
            if (eng.frameCount() == c.setInUpdateOfFrame) *flag = true;
        };
        (void)host->startCoroutine(stampWhen(flag, &eng, &resumed));
        if (c.setInUpdateOfFrame == 0) {
            EXPECT_EQ(resumed.frame, 0) << "a condition that holds does not wait";
        }
        eng.runFrames(8);
        EXPECT_EQ(resumed.frame, c.expectedFrame);
        EXPECT_EQ(eng.scheduler().count(), 0u);
    }
}

// A resting window keeps looking every frame while a sequence waits for a frame or a fresh
// condition; a condition unmet for a second waits for something from outside and lets it rest.
TEST(Coroutine, OnlyAFreshConditionCountsAsAnEveryFrameWait) {
    Engine eng;
    auto flag = std::make_shared<bool>(false);
    Stamp resumed;
    auto* host = eng.world().createObject("Host")->addComponent<Host>();
    EXPECT_FALSE(eng.scheduler().hasEveryFrameWaits());
    (void)host->startCoroutine(stampWhen(flag, &eng, &resumed));
    EXPECT_TRUE(eng.scheduler().hasEveryFrameWaits());
    eng.runFrames(30);  // half a second of game time
    EXPECT_TRUE(eng.scheduler().hasEveryFrameWaits());
    // Makes 61 frames in all, about 1.017 s, so the wait is clearly past one second instead of
    // landing on the limit.
    eng.runFrames(31);
    EXPECT_FALSE(eng.scheduler().hasEveryFrameWaits()) << "unmet for a second";
    *flag = true;
    // One frame is enough: the scheduler's answer tells a window whether it may rest, but it does
    // not stop the condition from being looked at in frames that do run.
    eng.runFrames(1);
    EXPECT_EQ(resumed.frame, eng.frameCount()) << "still looked at every frame";
    (void)host->startCoroutine([]() -> Task { co_await nextFrame(); }());
    EXPECT_TRUE(eng.scheduler().hasEveryFrameWaits());
}

Task childSteps(int n, Engine* eng, std::vector<std::string>* log, int* destroyed) {
    // Built before the first wait, so even a call with n = 0, which finishes without suspending,
    // counts one destroyed frame.
    FrameGuard guard{destroyed};
    for (int i = 0; i < n; ++i) {
        co_await nextFrame();
        log->push_back("child@" + std::to_string(eng->frameCount()));
    }
}

Task middle(Engine* eng, std::vector<std::string>* log, int* destroyed) {
    co_await childSteps(1, eng, log, destroyed);
    co_await seconds(0.05f);  // three frames
    log->push_back("middle@" + std::to_string(eng->frameCount()));
    co_await childSteps(1, eng, log, destroyed);
}

// Nests up to three levels deep: this sequence awaits middle(), which awaits childSteps(). Just
// the childSteps() frames carry a guard, so the destroyed counts in the tests below are counts of
// those.
Task parent(Engine* eng, std::vector<std::string>* log, int* destroyed) {
    log->push_back("parent begins@" + std::to_string(eng->frameCount()));
    co_await childSteps(2, eng, log, destroyed);
    co_await middle(eng, log, destroyed);
    co_await childSteps(0, eng, log, destroyed);  // finishes without waiting
    log->push_back("parent ends@" + std::to_string(eng->frameCount()));
}

TEST(Coroutine, AwaitingASubTaskRunsItInsideTheSequence) {
    std::vector<std::string> log;
    int destroyed = 0;
    Engine eng;
    auto* host = eng.world().createObject("Host")->addComponent<Host>();
    const RoutineId id = host->startCoroutine(parent(&eng, &log, &destroyed));
    EXPECT_TRUE(eng.scheduler().isRunning(id));
    eng.runFrames(10);
    // The parent begins inside startCoroutine(), at frame count 0. Its first child takes frames 1
    // and 2, middle's first child frame 3, the 0.05 s wait lasts until frame 6 and middle's second
    // child takes frame 7. The empty child and the parent's end fall in frame 7 too, because a
    // finished sub-task hands control back without costing a frame.
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins@0", "child@1", "child@2", "child@3", "middle@6",
                                             "child@7", "parent ends@7"}));
    // One for each childSteps() call: two in the parent and two in middle.
    EXPECT_EQ(destroyed, 4) << "every sub-task frame is freed";
    EXPECT_FALSE(eng.scheduler().isRunning(id));
}

TEST(Coroutine, EndingTheParentWhileASubTaskWaitsFreesEveryFrame) {
    std::vector<std::string> log;
    int destroyed = 0;
    Engine eng;
    auto* host = eng.world().createObject("Host")->addComponent<Host>();
    (void)host->startCoroutine(parent(&eng, &log, &destroyed));
    eng.runFrames(6);  // parent -> middle -> childSteps(1), which waits for frame 7
    ASSERT_EQ(log.back(), "middle@6");
    // The two finished children: the parent's childSteps(2) and middle's first childSteps(1).
    ASSERT_EQ(destroyed, 2);
    host->stopAllCoroutines();
    EXPECT_EQ(destroyed, 3) << "the innermost waiting frame is freed with the sequence";
    // The freed child would have resumed in frame 7; running past it shows that nothing of the
    // chain is still scheduled.
    eng.runFrames(4);
    EXPECT_EQ(log.back(), "middle@6");
    EXPECT_EQ(eng.scheduler().count(), 0u);
}

Task countForever(int* ticks, int* destroyed) {
    FrameGuard guard{destroyed};
    for (;;) {
        co_await nextFrame();
        ++*ticks;
    }
}

TEST(Coroutine, ASequenceEndsWithItsOwnerOrWhenStopped) {
    enum class End { DestroyObject, DestroyParent, DestroyComponent, Deactivate, DeactivateParent, StopAll, StopId };
    struct Case {
        const char* name;
        End end;
        int ticks;  // the end is asked for in frame 3's update; destruction takes effect at its end
    };
    // Next-frame waits are resumed after the updates. Stopping or deactivating in frame 3's update
    // takes effect at once, which leaves the ticks of frames 1 and 2. Destruction is put off to
    // the end of the frame, so the tick of frame 3 still happens.
    const Case cases[] = {{"destroy object", End::DestroyObject, 3},     {"destroy parent", End::DestroyParent, 3},
                          {"destroy component", End::DestroyComponent, 3}, {"deactivate", End::Deactivate, 2},
                          {"deactivate parent", End::DeactivateParent, 2}, {"stop all", End::StopAll, 2},
                          {"stop by id", End::StopId, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int ticks = 0, destroyed = 0, bystanderTicks = 0, bystanderDestroyed = 0;  // outlive the engine
        Engine eng;
        GameObject* root = eng.world().createObject("Root");
        GameObject* owner = eng.world().createObject("Owner", root);
        auto* host = owner->addComponent<Host>();
        auto* bystander = eng.world().createObject("Bystander")->addComponent<Host>();
        const RoutineId id = host->startCoroutine(countForever(&ticks, &destroyed));
        (void)bystander->startCoroutine(countForever(&bystanderTicks, &bystanderDestroyed));
        // The request comes from an object that none of the endings touch, so its own sequence can
        // show that the others keep running.
        bystander->onUpdate = [&](Host&) {
            if (eng.frameCount() != 3) return;
            switch (c.end) {
                case End::DestroyObject: eng.world().destroy(owner); break;
                case End::DestroyParent: eng.world().destroy(root); break;
                case End::DestroyComponent: eng.world().destroy(host); break;
                case End::Deactivate: owner->setActive(false); break;
                case End::DeactivateParent: root->setActive(false); break;
                case End::StopAll: host->stopAllCoroutines(); break;
                case End::StopId: host->stopCoroutine(id); break;
            }
        };
        eng.runFrames(3);
        EXPECT_EQ(destroyed, 1) << "the frame is freed by the end of the frame that ended it";
        EXPECT_FALSE(eng.scheduler().isRunning(id));
        // Three more frames check that the ended sequence does not tick again and that its frame
        // is not freed a second time.
        eng.runFrames(3);
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(bystanderTicks, 6) << "other sequences go on";
        // The one left is the bystander's.
        EXPECT_EQ(eng.scheduler().count(), 1u);
    }
}

// A component whose hooks start sequences while it is being torn down.
class StartsWhenLeaving : public Component {
public:
    StartsWhenLeaving(int* ticks, int* destroyed) : ticks_(ticks), destroyed_(destroyed) {}

protected:
    // The starts in both hooks are accepted, so teardown has to end the owner's sequences after
    // the hooks have run as well; ending them just beforehand would leave these two behind.
    void onDisable() override { (void)startCoroutine(countForever(ticks_, destroyed_)); }
    void onDestroy() override { (void)startCoroutine(countForever(ticks_, destroyed_)); }

private:
    int* ticks_;
    int* destroyed_;
};

TEST(Coroutine, SequencesStartedByOnDisableOrOnDestroyEndWithTheDestruction) {
    int ticks = 0, destroyed = 0;
    Engine eng;
    GameObject* o = eng.world().createObject("Leaving");
    o->addComponent<StartsWhenLeaving>(&ticks, &destroyed);
    eng.frame();
    eng.world().destroy(o);
    eng.frame();
    EXPECT_EQ(eng.scheduler().count(), 0u) << "no sequence outlives its owner";
    // One for each hook. startCoroutine() runs the body up to its first wait, so both guards
    // exist, while the tick count stays 0 because neither wait is resumed.
    EXPECT_EQ(destroyed, 2);
    eng.runFrames(3);
    EXPECT_EQ(ticks, 0);
}

// Sequences that end themselves: each does its deed in the update phase of frame 1.
enum class SelfEnd { StopAll, StopOwnId, DestroyOwnObject, DeactivateOwnObject, Throws, ReturnsAtOnce, StopsBeforeWaiting };

Task endsItself(SelfEnd how, Host* owner, RoutineId* ownId, int* after, int* destroyed) {
    FrameGuard guard{destroyed};
    // Finishes inside startCoroutine(), before the caller has received the id.
    if (how == SelfEnd::ReturnsAtOnce) co_return;
    if (how == SelfEnd::StopsBeforeWaiting) {
        // The sequence is still in its first stretch here, running inside startCoroutine(), so its
        // frame cannot be freed under it. The body goes on to the next co_await, and that wait
        // must not return.
        owner->stopAllCoroutines();
        co_await nextFrame();
        ++*after;
        co_return;
    }
    co_await nextFrame();
    switch (how) {
        case SelfEnd::StopAll: owner->stopAllCoroutines(); break;
        // The id is read through a pointer after the first wait. By then startCoroutine() has
        // returned and the launcher has stored the id; earlier it would still be 0.
        case SelfEnd::StopOwnId: owner->stopCoroutine(*ownId); break;
        case SelfEnd::DestroyOwnObject: owner->world().destroy(&owner->gameObject()); break;
        case SelfEnd::DeactivateOwnObject: owner->gameObject().setActive(false); break;
        // The exception has to be caught by whatever resumes the sequence, since the test calls
        // runFrames() without a handler. Unwinding the body destroys the guard, so this ending
        // counts one freed frame like the others.
        case SelfEnd::Throws: throw std::runtime_error("deliberate failure in a test sequence");
        default: break;
    }
    // The calls in the switch return here even though they have ended the sequence, so this wait
    // is where it has to stop for good. Either increment of `after` means it was resumed
    // regardless.
    co_await seconds(0.1f);
    ++*after;
    co_await nextFrame();
    ++*after;
}

TEST(Coroutine, ASequenceThatEndsItselfDoesNotCrash) {
    struct Case {
        const char* name;
        SelfEnd how;
        bool fromUpdate;  // started from an update, or from set-up code before the first frame
    };
    const Case cases[] = {{"stop all", SelfEnd::StopAll, false},
                          {"stop own id", SelfEnd::StopOwnId, false},
                          {"destroy own object", SelfEnd::DestroyOwnObject, false},
                          {"deactivate own object", SelfEnd::DeactivateOwnObject, false},
                          {"throws", SelfEnd::Throws, false},
                          {"returns at once", SelfEnd::ReturnsAtOnce, false},
                          {"returns at once, from update", SelfEnd::ReturnsAtOnce, true},
                          {"stops before waiting", SelfEnd::StopsBeforeWaiting, false},
                          {"stops before waiting, from update", SelfEnd::StopsBeforeWaiting, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineId id = 0, nextId = 0;
        int after = 0, destroyed = 0;  // outlive the engine
        Engine eng;
        GameObject* object = eng.world().createObject("Self");
        auto* host = object->addComponent<Host>();
        // Used to ask later whether the object still exists, which the raw pointer cannot tell
        // once the object is destroyed.
        const Handle<GameObject> handle = object->handle();
        auto launch = [&](Host& h) {
            // The sequence is given the address of `id`, which is assigned when startCoroutine()
            // returns, after the body has run to its first wait or its end.
            id = h.startCoroutine(endsItself(c.how, &h, &id, &after, &destroyed));
            // A further sequence gets an id of its own.
            int spareTicks = 0, spareDestroyed = 0;
            nextId = h.startCoroutine(countForever(&spareTicks, &spareDestroyed));
            // Has to end here: its frame holds pointers to the two spare counters, which go out of
            // scope when launch returns.
            h.stopCoroutine(nextId);
        };
        if (c.fromUpdate)
            host->onUpdate = [&](Host& h) {
                if (eng.frameCount() == 1) launch(h);
            };
        else
            launch(*host);
        // Long enough to expose a survivor. One resumed in frame 1 would come out of the 0.1 s
        // wait in frame 7 and out of the last wait in frame 8.
        eng.runFrames(12);
        // Zero is what a refused start returns, so a sequence that finished before
        // startCoroutine() returned still has to get a real id, and one that is not handed out
        // again to the next sequence.
        EXPECT_NE(id, 0u);
        EXPECT_NE(id, nextId);
        EXPECT_FALSE(eng.scheduler().isRunning(id));
        EXPECT_EQ(after, 0) << "nothing after the end ran";
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(eng.scheduler().count(), 0u);
        EXPECT_EQ(static_cast<bool>(handle), c.how != SelfEnd::DestroyOwnObject);
    }
}

// Each sequence re-arms the same wait as soon as it resumes, so a pass that resumed a wait armed
// during itself would loop or resume twice in one frame (or one step).
Task rearm(WaitKind kind, Engine* eng, std::vector<std::int64_t>* marks) {
    for (;;) {
        switch (kind) {
            case WaitKind::NextFrame: co_await nextFrame(); break;
            // A wait of zero seconds still has to suspend until a later frame; if it continued at
            // once, this loop would not end.
            case WaitKind::Seconds: co_await seconds(0); break;
            case WaitKind::EndOfFrame: co_await endOfFrame(); break;
            case WaitKind::PhysicsStep: co_await physicsStep(); break;
            default: co_return;
        }
        // Physics waits are marked by step number because a frame can have no step or several, so
        // frame numbers could not show a double resume.
        marks->push_back(kind == WaitKind::PhysicsStep ? eng->physicsStepCount() : eng->frameCount());
    }
}

TEST(Coroutine, AWaitArmedDuringAPassIsNotResumedByThatPass) {
    struct Case {
        const char* name;
        WaitKind kind;
    };
    const Case cases[] = {{"next frame", WaitKind::NextFrame},
                          {"zero seconds", WaitKind::Seconds},
                          {"end of frame", WaitKind::EndOfFrame},
                          {"physics step", WaitKind::PhysicsStep}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine eng;
        std::vector<std::int64_t> marks;
        (void)eng.world().createObject("Host")->addComponent<Host>()->startCoroutine(rearm(c.kind, &eng, &marks));
        eng.runFrames(30);
        // 30 frames make 30 marks for the frame-based kinds. For physics they make 0.5 s, which is
        // 25 steps of 0.02 s.
        const std::int64_t expected = c.kind == WaitKind::PhysicsStep ? eng.physicsStepCount() : eng.frameCount();
        ASSERT_EQ(static_cast<std::int64_t>(marks.size()), expected);
        // Consecutive marks from 1 rule out both a skipped pass and two resumes in one pass, which
        // the total alone would not if they cancelled out.
        for (std::size_t i = 0; i < marks.size(); ++i) EXPECT_EQ(marks[i], static_cast<std::int64_t>(i) + 1);
    }
}

Task stampOnce(WaitKind kind, Engine* eng, Stamp* started, Stamp* resumed) {
    *started = stampNow(*eng);
    if (kind == WaitKind::EndOfFrame)
        co_await endOfFrame();
    else if (kind == WaitKind::PhysicsStep)
        co_await physicsStep();
    else
        co_await nextFrame();
    *resumed = stampNow(*eng);
}

// In frame 2, a sequence resumed by a pass starts a new sequence waiting for the same kind.
Task spawnDuringPass(WaitKind kind, Host* owner, Engine* eng, Stamp* started, Stamp* resumed) {
    while (eng->frameCount() < 2) co_await WaitSimple{kind};
    (void)owner->startCoroutine(stampOnce(kind, eng, started, resumed));
}

TEST(Coroutine, ASequenceStartedDuringAPassWaitsForTheNextOne) {
    const WaitKind kinds[] = {WaitKind::NextFrame, WaitKind::EndOfFrame, WaitKind::PhysicsStep};
    for (const auto kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        Engine eng;
        Stamp started, resumed;
        auto* host = eng.world().createObject("Host")->addComponent<Host>();
        (void)host->startCoroutine(spawnDuringPass(kind, host, &eng, &started, &resumed));
        eng.runFrames(6);
        // Confirms that the second sequence was created by the pass of frame 2, which is the
        // situation under test.
        ASSERT_EQ(started.frame, 2);
        // For this kind the next pass is the next step, not simply the next frame. Frame 1 has no
        // step, so the new sequence starts in step 1, in frame 2, and resumes in step 2, in frame
        // 3.
        if (kind == WaitKind::PhysicsStep) {
            EXPECT_EQ(resumed.steps, started.steps + 1);
            EXPECT_GT(resumed.frame, started.frame) << "frame 2 has only one step";
        } else {
            EXPECT_EQ(resumed.frame, started.frame + 1);
        }
    }
}

TEST(Coroutine, EngineShutdownFreesWaitingSequences) {
    // Declared outside the engine's block: destroying the engine frees the waiting frame, and its
    // guard then writes to `destroyed`.
    int destroyed = 0, ticks = 0;
    {
        Engine eng;
        auto* host = eng.world().createObject("Host")->addComponent<Host>();
        (void)host->startCoroutine(countForever(&ticks, &destroyed));
        eng.runFrames(2);
        EXPECT_EQ(destroyed, 0);
    }
    // Freed once by the engine's destructor, without being resumed: the tick count stays at the
    // two frames that ran.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(ticks, 2);
}

TEST(Coroutine, NoSequenceStartsOnAnInactiveObject) {
    Engine eng;
    GameObject* o = eng.world().createObject("Off");
    auto* host = o->addComponent<Host>();
    o->setActive(false);
    int ticks = 0, destroyed = 0;
    // The start is refused with id 0 and the task is dropped before its body begins. No guard was
    // built, which is why `destroyed` is expected to stay 0.
    EXPECT_EQ(host->startCoroutine(countForever(&ticks, &destroyed)), 0u);
    EXPECT_EQ(eng.scheduler().count(), 0u);
    // Activating the object afterwards does not bring the refused sequence back; it would have to
    // be started again.
    o->setActive(true);
    eng.runFrames(3);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(destroyed, 0) << "its body never ran";
}

}  // namespace
}  // namespace engine
