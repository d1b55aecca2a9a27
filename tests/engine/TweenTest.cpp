// Tweens driven by the real frame: they land exactly on their target after their duration, call
// their completion once, end silently with their object, and every easing starts at 0 and ends at 1.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace engine {
namespace {

// Selects the property a case works on. valueOf, setValue and startTween each switch on it and
// must agree, so a new kind needs a branch in all three.
enum class Kind { Move, MoveLocal, Scale, Rotate };

// The frame count follows from the duration: 0.2 s at 60 fps is 12 frames. A duration of zero
// still takes one.
struct Case {
    const char* name;
    Kind kind;
    Vec3 from, to;  // for Rotate, x is the angle
    float duration;
    Ease ease;
    int createdAfterFrame;  // the tween is created between this frame and the next
    int frames;             // frames at 60 fps that make up the duration (at least one)
};

// A rotation is returned in x with y and z zero, so the test can compare three components for
// every kind. The Rotate row of the table has zeros there for the same reason.
Vec3 valueOf(const GameObject& o, Kind kind) {
    switch (kind) {
        case Kind::Move: return o.position();
        case Kind::MoveLocal: return o.localPosition();
        case Kind::Scale: return o.localScale();
        case Kind::Rotate: return {o.localRotation(), 0, 0};
    }
    return {};
}

void setValue(GameObject& o, Kind kind, Vec3 v) {
    switch (kind) {
        case Kind::Move: o.setPosition(v); break;
        case Kind::MoveLocal: o.setLocalPosition(v); break;
        case Kind::Scale: o.setLocalScale(v); break;
        case Kind::Rotate: o.setLocalRotation(v.x); break;
    }
}

// The callback is moved in whichever branch runs, and only one does.
TweenId startTween(Tweens& tweens, GameObject* o, const Case& c, std::function<void()> done) {
    switch (c.kind) {
        case Kind::Move: return tweens.move(o, c.to, c.duration, c.ease, std::move(done));
        case Kind::MoveLocal: return tweens.moveLocal(o, c.to, c.duration, c.ease, std::move(done));
        case Kind::Scale: return tweens.scale(o, c.to, c.duration, c.ease, std::move(done));
        case Kind::Rotate: return tweens.rotate(o, c.to.x, c.duration, c.ease, std::move(done));
    }
    return 0;
}

TEST(Tween, ReachesItsTargetExactlyAfterItsDurationAndCompletesOnce) {
    const Case cases[] = {
        {"move linear", Kind::Move, {3.3f, -2.9f, 0}, {0.1f, 0.7f, 0}, 0.5f, Ease::Linear, 0, 30},
        {"move out-back", Kind::Move, {5.1f, 0.3f, 1}, {-0.35f, 3.3f, 1}, 0.5f, Ease::OutBack, 1, 30},
        {"move in-out-quad", Kind::Move, {-2.9f, 1.25f, 0}, {0.7f, -0.35f, 0}, 0.2f, Ease::InOutQuad, 1, 12},
        {"move local out-bounce", Kind::MoveLocal, {0.3f, 0.1f, 0}, {-2.9f, 5.1f, 0}, 0.25f, Ease::OutBounce, 2, 15},
        {"scale in-out-sine", Kind::Scale, {1, 1, 1}, {0.7f, 1.3f, 1}, 1.0f, Ease::InOutSine, 3, 60},
        {"rotate out-cubic", Kind::Rotate, {10, 0, 0}, {-123.4f, 0, 0}, 0.3f, Ease::OutCubic, 2, 18},
        {"move in-quad long", Kind::Move, {0.7f, 0.1f, 0}, {3.3f, -0.35f, 0}, 3.0f, Ease::InQuad, 2, 180},
        {"zero duration", Kind::Move, {1, 2, 0}, {0.3f, 0.1f, 0}, 0.0f, Ease::OutQuad, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine eng;
        GameObject* parent = eng.world().createObject("Parent");
        parent->setPosition({1.5f, -0.5f});
        parent->setRotation(30);
        // Only the local move gets the parent. Being shifted and turned by 30 degrees, the parent
        // makes local and world positions differ, so a tween that mixed them up would miss its
        // target.
        GameObject* o = eng.world().createObject("Tweened", c.kind == Kind::MoveLocal ? parent : nullptr);
        setValue(*o, c.kind, c.from);
        eng.runFrames(c.createdAfterFrame);
        // Taken before the tween starts, so the difference at completion is the time the tween
        // really took.
        const std::int64_t createdAtUs = eng.timeUs();
        int completions = 0;
        std::int64_t completedAtUs = -1, completedInFrame = -1;
        const TweenId id = startTween(eng.tweens(), o, c, [&] {
            ++completions;
            completedAtUs = eng.timeUs();
            completedInFrame = eng.frameCount();
        });
        EXPECT_TRUE(eng.tweens().isRunning(id));

        // Runs all frames but the last: for 0.5 s that is 29 frames without a completion, and the
        // 30th must bring it. With a zero duration the loop is skipped.
        for (int i = 1; i < c.frames; ++i) {
            eng.frame();
            ASSERT_EQ(completions, 0) << "completed early, in frame " << eng.frameCount();
        }
        eng.frame();
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(completedInFrame, c.createdAfterFrame + c.frames);
        // A zero duration is left out because it completes in the next frame, so the time passed
        // is a frame and not 0.
        if (c.duration > 0) {
            // Exact to the microsecond although a frame of 1/60 s is no whole number of them. A
            // fixed step of 16667 would make 12 frames last 200004 instead of 200000. Rounding is
            // needed because a float such as 0.2f is not exactly 0.2.
            EXPECT_EQ(completedAtUs - createdAtUs, std::llround(c.duration * 1e6));
        }
        const Vec3 reached = valueOf(*o, c.kind);
        // Exact equality on purpose: from + (to - from) can round to a neighbouring float, so the
        // end value has to be the target itself.
        EXPECT_EQ(reached.x, c.to.x);
        EXPECT_EQ(reached.y, c.to.y);
        EXPECT_EQ(reached.z, c.to.z);
        EXPECT_FALSE(eng.tweens().isRunning(id));

        eng.runFrames(10);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(eng.tweens().count(), 0u);
        EXPECT_EQ(valueOf(*o, c.kind).x, c.to.x) << "nothing moves it afterwards";
    }
}

TEST(Tween, PassesThroughTheEasedValueHalfWay) {
    Engine eng;
    GameObject* o = eng.world().createObject("O");
    const Vec3 from{0, 0, 0}, to{4, -2, 0};
    o->setPosition(from);
    eng.tweens().move(o, to, 0.5f, Ease::InQuad);
    eng.runFrames(15);  // 0.25 s of 0.5 s
    // The expected value comes from applyEase, so the test does not depend on the curve's formula.
    // Since the start is zero, the target times the eased progress is the whole position; a linear
    // tween would be at x = 2.
    const float eased = applyEase(Ease::InQuad, 0.5f);
    EXPECT_NEAR(o->position().x, to.x * eased, 1e-4f);
    EXPECT_NEAR(o->position().y, to.y * eased, 1e-4f);
}

TEST(Tween, ATweenWhoseObjectIsDestroyedNeverCompletes) {
    struct DestroyCase {
        const char* name;
        bool destroyParent;  // the tweened object goes with its parent
        int destroyAfterFrames;
    };
    const DestroyCase cases[] = {{"object, half way", false, 15}, {"parent, half way", true, 15},
                                 {"object, before the first advance", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine eng;
        GameObject* parent = eng.world().createObject("Parent");
        GameObject* o = eng.world().createObject("O", parent);
        int completions = 0, applied = 0;
        eng.tweens().move(o, {5, 5, 0}, 0.5f, Ease::Linear, [&] { ++completions; });
        // A value tween has no object of its own to move, so o is passed last to tie its life to
        // that object.
        eng.tweens().value(0, 1, 0.5f, Ease::Linear, [&](float) { ++applied; }, [&] { ++completions; }, o);
        eng.runFrames(c.destroyAfterFrames);
        eng.world().destroy(c.destroyParent ? parent : o);
        eng.frame();
        // Read one frame after destroy(), so whatever still happens during that frame is allowed;
        // from here on the count must not grow.
        const int appliedAtDestruction = applied;
        // Goes well past the 30 frames of the tweens, so a surviving one would have completed.
        eng.runFrames(40);
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(applied, appliedAtDestruction);
        EXPECT_EQ(eng.tweens().count(), 0u);
    }
}

TEST(Tween, ACompletionCanChainTheNextTweenAndCancelledTweensStaySilent) {
    Engine eng;
    GameObject* o = eng.world().createObject("O");
    std::vector<std::int64_t> completedInFrame;
    // The second tween is created inside the first one's completion. It has to count from that
    // frame: 0.25 s is 15 frames, so the completions fall in frames 15 and 30.
    eng.tweens().move(o, {1, 0, 0}, 0.25f, Ease::Linear, [&] {
        completedInFrame.push_back(eng.frameCount());
        eng.tweens().move(o, {1, 1, 0}, 0.25f, Ease::Linear, [&] { completedInFrame.push_back(eng.frameCount()); });
    });
    int cancelledCompletions = 0;
    GameObject* other = eng.world().createObject("Other");
    const TweenId cancelled = eng.tweens().scale(other, {2, 2, 2}, 0.1f, Ease::Linear, [&] { ++cancelledCompletions; });
    // Half of the cancelled tween's 0.1 s, which is 6 frames, so its scale has started to change
    // but is not at the target.
    eng.runFrames(3);
    eng.tweens().cancel(cancelled);
    const Vec3 scaleAtCancel = other->localScale();
    eng.runFrames(40);
    EXPECT_EQ(completedInFrame, (std::vector<std::int64_t>{15, 30}));
    EXPECT_EQ(o->position(), (Vec3{1, 1, 0}));
    EXPECT_EQ(cancelledCompletions, 0);
    // Cancelling leaves the scale where it was, neither finished nor set back.
    EXPECT_EQ(other->localScale(), scaleAtCancel);
}

TEST(Tween, EveryEasingStartsAtZeroAndEndsAtOne) {
    // Written out by hand, so a new easing is tested only once it is added here.
    const Ease eases[] = {Ease::Linear,   Ease::InQuad,    Ease::OutQuad,   Ease::InOutQuad,
                          Ease::OutBack,  Ease::OutBounce, Ease::InOutSine, Ease::OutCubic};
    for (const Ease e : eases) {
        SCOPED_TRACE(static_cast<int>(e));
        // A tiny rounding error is accepted at the start, none at the end.
        EXPECT_NEAR(applyEase(e, 0), 0.0f, 1e-6f);
        EXPECT_EQ(applyEase(e, 1), 1.0f);
        // Progress outside [0, 1] is clamped.
        EXPECT_EQ(applyEase(e, -0.5f), applyEase(e, 0));
        EXPECT_EQ(applyEase(e, 1.5f), applyEase(e, 1));
    }
}

}  // namespace
}  // namespace engine
