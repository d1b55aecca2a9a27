/*
 * Keeps started tasks in a list and resumes each one when the wait it armed comes due. A co_await
 * on a wait ends in armCurrent, which writes the kind and target into the routine that resume has
 * marked as running; the passes later test those fields and call resume again. Stopping marks a
 * routine and frees its coroutine frame, but the list entry stays until a sweep, which runs only
 * outside passes and running sequences. The passes compare against the frame number and time last
 * set, so these must be current first.
 */
#include "engine/Coroutine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <string>

#include "engine/Log.h"

namespace engine {

namespace {
// The scheduler whose sequence is executing right now; the awaitables arm their wait on it.
thread_local Scheduler* s_running = nullptr;
Scheduler* s_active = nullptr;
}  // namespace

struct Scheduler::Routine {
    RoutineId id = 0;
    Task::Handle root;
    // The innermost suspended coroutine. It differs from root while the task is awaiting another
    // task.
    std::coroutine_handle<> resumePoint;
    const Component* owner = nullptr;
    WaitKind kind = WaitKind::None;
    std::int64_t wakeUs = 0;
    std::int64_t armedUs = 0;  // when the current wait began
    std::int64_t targetFrame = 0;
    std::int64_t targetStep = 0;
    std::function<bool()> condition;
    bool running = false;
    bool finished = false;
    bool cancelled = false;

    bool live() const { return !finished && !cancelled; }
    // Clears root before destroying, so a second call does nothing, even one made from a
    // destructor inside the frame. Inner tasks held by the frame go with it.
    void destroyFrame() {
        if (root) {
            auto h = std::exchange(root, {});
            h.destroy();
        }
    }
};

Scheduler::Scheduler() : previousActive_(s_active) { s_active = this; }

Scheduler::~Scheduler() {
    stopAll();
    routines_.clear();
    if (s_active == this) s_active = previousActive_;
}

Scheduler* Scheduler::active() { return s_active; }

RoutineId Scheduler::start(Task task, Component* owner) {
    auto routine = std::make_unique<Routine>();
    routine->id = nextId_++;
    routine->root = task.release();
    routine->resumePoint = routine->root;
    routine->owner = owner;
    Routine& r = *routine;
    const RoutineId id = r.id;  // the sweep below frees `r` when the task ended before its first wait
    routines_.push_back(std::move(routine));
    // An empty task has no frame to resume; its entry is marked finished and left for a later
    // sweep.
    if (!r.root) {
        r.finished = true;
        return id;
    }
    resume(r);
    // Only a task that already ended leaves something to sweep; the passes sweep the rest, so
    // starting many sequences in one update stays linear.
    if (!r.live() && passDepth_ == 0 && !s_running) sweep();
    return id;
}

void Scheduler::resume(Routine& r) {
    // A running sequence may start another, which nests this call. Restoring both pointers lets
    // the outer sequence's next wait arm on itself again.
    Scheduler* previousScheduler = s_running;
    Routine* previousRoutine = running_;
    s_running = this;
    running_ = &r;
    r.running = true;
    // Cleared first, so that None after the resume means no wait was armed.
    r.kind = WaitKind::None;
    r.condition = nullptr;
    r.resumePoint.resume();
    r.running = false;
    running_ = previousRoutine;
    s_running = previousScheduler;

    // Tests root rather than resumePoint, because a finished inner task hands control back to its
    // awaiter within the same resume.
    if (r.root && r.root.done()) {
        if (r.root.promise().error) {
            try {
                std::rethrow_exception(r.root.promise().error);
            } catch (const std::exception& e) {
                Log::error(std::string("timed sequence ended by an exception: ") + e.what());
            } catch (...) {
                Log::error("timed sequence ended by an unknown exception");
            }
        }
        r.finished = true;
    } else if (r.kind == WaitKind::None && !r.cancelled) {
        // Suspended on something that is not one of our waits: it could never resume.
        Log::error("timed sequence suspended outside a known wait; ending it");
        r.cancelled = true;
    }
    // A sequence stopped while it was running could not lose its frame then; it is freed here,
    // once control has left it.
    if (!r.live()) r.destroyFrame();
}

void Scheduler::stop(RoutineId id) {
    for (auto& r : routines_) {
        if (r->id == id && r->live()) {
            r->cancelled = true;
            if (!r->running) r->destroyFrame();
        }
    }
}

void Scheduler::stopAllOf(const Component* owner) {
    // Destroying a frame runs its locals' destructors, which may add routines; an index survives
    // the vector growing.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        Routine& r = *routines_[i];
        if (r.owner == owner && r.live()) {
            r.cancelled = true;
            if (!r.running) r.destroyFrame();
        }
    }
}

void Scheduler::stopAll() {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        Routine& r = *routines_[i];
        if (r.live()) {
            r.cancelled = true;
            if (!r.running) r.destroyFrame();
        }
    }
}

bool Scheduler::isRunning(RoutineId id) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [id](const auto& r) { return r->id == id && r->live(); });
}

std::size_t Scheduler::count() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& r) { return r->live(); }));
}

void Scheduler::sweep() {
    std::erase_if(routines_, [](const auto& r) { return !r->live() && !r->running; });
}

template <class Pred>
void Scheduler::resumeWhere(Pred ready) {
    ++passDepth_;
    // Only sequences that existed when the pass began; those started during it wait their turn.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The reference outlasts growth of the vector because each routine is allocated
        // separately, and no sweep can erase it during the pass.
        Routine& r = *routines_[i];
        if (r.live() && !r.running && r.kind != WaitKind::None && ready(r)) resume(r);
    }
    --passDepth_;
    if (passDepth_ == 0 && !s_running) sweep();
}

void Scheduler::resumePhysicsStepWaits() {
    // Counted before the pass: a wait armed after step 4 targets 5 and resumes now as the count
    // becomes 5, while one armed during this pass targets 6.
    ++physicsSteps_;
    resumeWhere([this](const Routine& r) {
        return r.kind == WaitKind::PhysicsStep && physicsSteps_ >= r.targetStep;
    });
}

std::int64_t Scheduler::nextWakeUs() const {
    std::int64_t next = std::numeric_limits<std::int64_t>::max();
    for (const auto& r : routines_)
        if (r->live() && r->kind == WaitKind::Seconds) next = std::min(next, r->wakeUs);
    return next;
}

bool Scheduler::hasEveryFrameWaits() const {
    for (const auto& r : routines_) {
        // Waits for seconds are left out because nextWakeUs reports their time.
        if (!r->live() || r->kind == WaitKind::Seconds || r->kind == WaitKind::None) continue;
        // A condition armed at 2,000,000 us counts until 2,999,999 and is ignored from 3,000,000
        // on.
        if (r->kind == WaitKind::Condition && timeUs_ - r->armedUs >= kLongConditionUs) continue;
        return true;
    }
    return false;
}

void Scheduler::resumeFrameWaits() {
    resumeWhere([this](const Routine& r) {
        // Checked before the kind, so a condition is not even called before its target frame.
        if (frame_ < r.targetFrame) return false;
        switch (r.kind) {
            case WaitKind::NextFrame: return true;
            case WaitKind::Seconds: return timeUs_ >= r.wakeUs;
            case WaitKind::Condition: return r.condition && r.condition();
            default: return false;
        }
    });
}

void Scheduler::resumeEndOfFrameWaits() {
    // While set, a new end-of-frame wait targets the next frame; otherwise it would target the one
    // now closing.
    endOfFramePhase_ = true;
    resumeWhere([this](const Routine& r) { return r.kind == WaitKind::EndOfFrame && frame_ >= r.targetFrame; });
    endOfFramePhase_ = false;
    updatePhase_ = false;
}

void Scheduler::armCurrent(std::coroutine_handle<> h, WaitKind kind, std::int64_t wakeUs,
                           std::function<bool()> condition) {
    Scheduler* s = s_running;
    assert(s && s->running_ && "a timed sequence waited outside the scheduler");
    Routine& r = *s->running_;
    r.resumePoint = h;
    r.kind = kind;
    r.armedUs = s->timeUs_;
    r.condition = std::move(condition);
    switch (kind) {
        // Each kind sets just the target its pass reads. In frame 7, nextFrame targets 8 once the
        // update phase has begun, but 7 before it, so that frame's own pass still resumes it.
        case WaitKind::PhysicsStep: r.targetStep = s->physicsSteps_ + 1; break;
        case WaitKind::EndOfFrame: r.targetFrame = s->endOfFramePhase_ ? s->frame_ + 1 : s->frame_; break;
        // The argument is a duration and becomes an absolute time: 500,000 at time 2,000,000 wakes
        // at 2,500,000. The fall-through adds the frame target, so even a zero wait armed during
        // the updates lasts until the next frame.
        case WaitKind::Seconds: r.wakeUs = s->timeUs_ + wakeUs; [[fallthrough]];
        default: r.targetFrame = s->updatePhase_ ? s->frame_ + 1 : s->frame_; break;
    }
}

void WaitSeconds::await_suspend(std::coroutine_handle<> h) const {
    Scheduler::armCurrent(h, WaitKind::Seconds, std::llround(static_cast<double>(seconds) * 1e6), nullptr);
}

void WaitSimple::await_suspend(std::coroutine_handle<> h) const { Scheduler::armCurrent(h, kind, 0, nullptr); }

void WaitCondition::await_suspend(std::coroutine_handle<> h) {
    // Reached only when await_ready found the condition false; the routine then takes over the
    // callable for the passes to test.
    Scheduler::armCurrent(h, WaitKind::Condition, 0, std::move(condition));
}

}  // namespace engine
