/*
 * Checks the animator on a real engine, frame by frame: first the clips as plain functions from
 * time to pose, then the component that picks a state and lays its pose over the object's rest
 * pose. Flags choose loops, triggers start one-shots that take precedence over them, and both take
 * effect at the next frame, so the tests set parameters, run frames and then look at the
 * transform. Loops are posed in steps of 100 ms, while one-shots move between those steps. The
 * fixture gives its tests one object with four states, and the last test builds its own engines to
 * compare two runs.
 */
#include "engine/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {
namespace {

// Room for float rounding in computed poses; where the rest pose must come back exactly, the tests
// compare without it.
constexpr float kEps = 1e-4f;
constexpr float kFrame = 1.0f / 60.0f;

void expectPose(const Pose& got, const Pose& want, const std::string& what) {
    EXPECT_NEAR(got.offset.x, want.offset.x, kEps) << what;
    EXPECT_NEAR(got.offset.y, want.offset.y, kEps) << what;
    EXPECT_NEAR(got.offset.z, want.offset.z, kEps) << what;
    EXPECT_NEAR(got.rotation, want.rotation, kEps) << what;
    EXPECT_NEAR(got.scale.x, want.scale.x, kEps) << what;
    EXPECT_NEAR(got.scale.y, want.scale.y, kEps) << what;
    EXPECT_NEAR(got.scale.z, want.scale.z, kEps) << what;
}

// A neutral pose has no offset, no turn and a scale of 1, since poses are laid over the rest pose;
// each of these helpers changes one part and leaves the others neutral.
Pose offsetPose(Vec3 offset) { return Pose{offset, 0, {1, 1, 1}}; }
Pose scalePose(float x, float y) { return Pose{{}, 0, {x, y, 1}}; }
Pose turnPose(float degrees) { return Pose{{}, degrees, {1, 1, 1}}; }

TEST(AnimationClips, KeyPosesFollowTheirParameters) {
    struct Case {
        std::string name;
        AnimationClip clip;
        float t;
        Pose want;
    };
    // Each time follows from the clip's parameters: a bob with a period of 2 s is at its top at
    // 0.5 s and its bottom at 1.5 s, and the pop-in of 0.5 s is largest at 0.35 s, seven tenths of
    // the way through.
    const std::vector<Case> cases = {
        {"pulse starts at rest", clips::pulse(1.5f, 0.4f), 0.0f, scalePose(1, 1)},
        {"pulse peaks halfway", clips::pulse(1.5f, 0.4f), 0.2f, scalePose(1.5f, 1.5f)},
        {"pulse ends at rest", clips::pulse(1.5f, 0.4f), 0.4f, scalePose(1, 1)},
        {"bob top at a quarter period", clips::bob(0.25f, 2.0f), 0.5f, offsetPose({0, 0.25f, 0})},
        {"bob bottom at three quarters", clips::bob(0.25f, 2.0f), 1.5f, offsetPose({0, -0.25f, 0})},
        {"jump peaks halfway", clips::jump(1.2f, 0.6f), 0.3f, offsetPose({0, 1.2f, 0})},
        {"jump lands", clips::jump(1.2f, 0.6f), 0.6f, offsetPose({})},
        {"spin turns its rate in a second", clips::spin(90.0f), 1.0f, turnPose(90.0f)},
        {"droop reaches its tilt and drop", clips::droop(-20.0f, 0.3f, 0.5f), 0.5f,
         Pose{{0, -0.3f, 0}, -20.0f, {1, 1, 1}}},
        {"squash is widest halfway", clips::squash(0.2f, 0.3f), 0.15f, scalePose(1.2f, 0.8f)},
        {"shake starts at rest", clips::shake(0.1f, 0.5f), 0.0f, offsetPose({})},
        {"shake fades out", clips::shake(0.1f, 0.5f), 0.5f, offsetPose({})},
        {"wiggle starts at rest", clips::wiggle(15.0f, 0.8f), 0.0f, turnPose(0)},
        {"wiggle fades out", clips::wiggle(15.0f, 0.8f), 0.8f, turnPose(0)},
        {"pop-in starts from nothing", clips::popIn(0.5f, 1.2f), 0.0f, scalePose(0, 0)},
        {"pop-in overshoots", clips::popIn(0.5f, 1.2f), 0.35f, scalePose(1.2f, 1.2f)},
        {"pop-in settles at full size", clips::popIn(0.5f, 1.2f), 0.5f, scalePose(1, 1)},
    };
    for (const auto& c : cases) expectPose(c.clip.poseAt(c.t), c.want, c.name);
}

TEST(AnimationClips, LoopsLoopAndOneShotsDoNot) {
    EXPECT_TRUE(clips::bob(0.1f, 1.0f).loop);
    EXPECT_TRUE(clips::spin(-45.0f).loop);
    // One full turn is the loop: 360 / 45 = 8 s. A negative rate turns the other way but must
    // still give a positive duration.
    EXPECT_FLOAT_EQ(clips::spin(-45.0f).duration, 8.0f);
    for (const auto& clip : {clips::pulse(1.2f, 0.3f), clips::jump(1, 0.5f), clips::squash(0.1f, 0.2f),
                             clips::shake(0.1f, 0.3f), clips::wiggle(10, 0.5f), clips::popIn(0.4f)}) {
        // A one-shot that neither loops nor holds gives way by itself to whatever the flags ask
        // for.
        EXPECT_FALSE(clip.loop);
        EXPECT_FALSE(clip.holdAtEnd);
    }
    // The droop is the exception among the one-shots: its last pose stays on.
    EXPECT_TRUE(clips::droop(10, 0.1f, 0.4f).holdAtEnd);
}

class AnimatorTest : public testing::Test {
protected:
    // The states touch different parts of the transform (Idle the height, Throw the scale, Spin
    // the rotation, Lose height and rotation), so a test can tell which state has left a trace.
    void SetUp() override {
        object = engine.world().createObject("Character");
        object->setLocalPosition(rest);
        object->setLocalRotation(restRotation);
        object->setLocalScale(restScale);
        anim = object->addComponent<Animator>();
        anim->addState("Idle", clips::bob(0.25f, 1.0f));
        anim->addState("Throw", clips::squash(0.3f, 0.25f));
        anim->addState("Spin", clips::spin(180.0f));
        anim->addState("Lose", clips::droop(-30.0f, 0.2f, 0.4f));
    }

    // Compares exactly on purpose: the animator has to put the kept rest values back, as taking an
    // offset off again could leave a rounding error that grows with each state played.
    void expectAtRest() {
        EXPECT_EQ(object->localPosition(), rest);
        EXPECT_EQ(object->localRotation(), restRotation);
        EXPECT_EQ(object->localScale(), restScale);
    }

    // Runs frames until the animator leaves `state`; returns the seconds that took.
    float runWhile(const std::string& state, float maxSeconds = 5.0f) {
        // Counts from the call, not from the start of the state, so frames already spent in the
        // state are missing from the result. The limit ends the loop if the state is never left.
        // An empty name waits for a state to begin.
        const float start = engine.time();
        while (anim->currentState() == state && engine.time() - start < maxSeconds) engine.frame();
        return engine.time() - start;
    }

    // A loop is posed at the start of the step of game time it is in.
    float loopSampleTime() const {
        const float step = static_cast<float>(Animator::kLoopStepUs) * 1e-6f;
        // The small addition keeps a time that rounding left just under a boundary from falling a
        // whole step back: 2.99999 steps count as 3, and the sample is at 0.3 s, not 0.2 s.
        return std::floor(anim->stateTime() / step + 1e-4f) * step;
    }

    Engine engine;
    GameObject* object = nullptr;
    Animator* anim = nullptr;
    // Position, rotation and scale all differ from the neutral values, so a pose that replaced the
    // rest pose instead of being laid over it would show.
    const Vec3 rest{1.0f, 2.0f, 0.0f};
    const float restRotation = 10.0f;
    const Vec3 restScale{2.0f, 2.0f, 1.0f};
};

// A loop is idle decoration: its pose holds between steps, and each frame asks the engine for a
// frame at the next step, so that a window at rest wakes exactly then.
TEST_F(AnimatorTest, ALoopMovesInStepsAndAsksForAFrameAtTheNext) {
    static_assert(Animator::kLoopStepUs == 100000, "the frames below are six of a 60 Hz clock");
    anim->setBool("Idle", true);
    engine.frame();  // the loop starts: its first step lasts this frame and the next five
    ASSERT_EQ(anim->currentState(), "Idle");
    const Vec3 first = object->localPosition();
    for (int i = 0; i < 6; ++i) {
        // Must be above zero, or a window waiting on this timer would not sleep at all, and at
        // most one step, or it would sleep past the next pose.
        const std::int64_t untilNext = engine.realMicrosUntilNextTimer();
        EXPECT_GT(untilNext, 0) << "frame " << i;
        EXPECT_LE(untilNext, Animator::kLoopStepUs) << "frame " << i;
        // The sixth pass only looks at the timer. Five frames here and the one that started the
        // loop make the six of the first step, so the frame after this loop is the first of the
        // second step.
        if (i < 5) {
            engine.frame();
            EXPECT_EQ(object->localPosition(), first) << "frame " << i << " is within the first step";
        }
    }
    engine.frame();  // 100 ms after the start: the next step
    EXPECT_NE(object->localPosition(), first);
}

// On a screen a window at rest wakes only for the steps that move the object a pixel or more.
// The bob of 0.25 units over 1 s stands at 0, .147, .238, .238, .147, 0, -.147, ... in its ten
// steps; the camera shows 10 units over the screen's height.
TEST_F(AnimatorTest, OnAScreenALoopWakesTheWindowOnlyForStepsThatMoveItAPixel) {
    struct Case {
        float screenPixelsTall;  // 0: no screen
        int shownStep;
        int wakeStep;
    };
    // Wake steps count from the start of the loop and may pass its end: 12 is the shown step 2
    // plus the ten steps of one whole period.
    const Case cases[] = {
        {0, 2, 3},      // headless: every step
        {100, 2, 5},    // a pixel is 0.1: steps 3 and 4 stay within it of step 2's place
        {100, 0, 1},    // 0.147 from the start: a pixel and more
        {1000, 2, 4},   // a pixel is 0.01: step 3 alone shows the same place
        {2, 2, 12},     // a pixel is 5 units: no step moves it so far; once a loop then
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenPixelsTall << " pixels, step " << c.shownStep);
        engine.camera().screenPixelsTall = c.screenPixelsTall;
        // Dropping the flag for a frame ends the loop of the case before, so each case starts
        // again at step 0 with its own screen height.
        anim->setBool("Idle", false);
        engine.frame();
        anim->setBool("Idle", true);
        engine.frame();  // the loop starts
        const std::int64_t start = engine.timeUs();
        while (engine.timeUs() - start < c.shownStep * Animator::kLoopStepUs) engine.frame();
        const std::int64_t wake = engine.timeUs() + engine.realMicrosUntilNextTimer();
        // Adding half a step rounds to the nearest step, because frame times need not fall exactly
        // on a boundary: 299,998 µs gives 3, where plain division would give 2.
        EXPECT_EQ((wake - start + Animator::kLoopStepUs / 2) / Animator::kLoopStepUs, c.wakeStep);
    }
}

TEST_F(AnimatorTest, WithoutStateTheObjectStaysAtRest) {
    // No flag, trigger or default state is set, so the animator has nothing to play and must not
    // touch the transform.
    engine.runFrames(10);
    EXPECT_EQ(anim->currentState(), "");
    expectAtRest();
}

TEST_F(AnimatorTest, AFlagLoopsItsStateOnTopOfTheRestPose) {
    anim->setBool("Idle", true);
    engine.runFrames(20);
    ASSERT_EQ(anim->currentState(), "Idle");
    const AnimationClip bob = clips::bob(0.25f, 1.0f);
    // The loop's first frame is at time 0, so after 20 frames it is at 19/60 = 0.317 s and posed
    // for 0.3 s, where the bob stands 0.238 above the rest height of 2.
    const float t = std::fmod(loopSampleTime(), bob.duration);
    EXPECT_NEAR(object->localPosition().y, rest.y + bob.poseAt(t).offset.y, kEps);
    // Without this, a bob that never moved could pass the check above if the sampled offset
    // happened to be zero.
    EXPECT_NE(object->localPosition().y, rest.y);
    EXPECT_EQ(object->localPosition().x, rest.x);
    EXPECT_EQ(object->localScale(), restScale);
    // Still the same state a few periods later: it loops.
    engine.runFrames(200);
    EXPECT_EQ(anim->currentState(), "Idle");
}

TEST_F(AnimatorTest, ATriggerPlaysItsOneShotThenReturnsToTheLoop) {
    std::vector<std::string> finished;
    anim->setOnFinished([&](const std::string& s) { finished.push_back(s); });
    anim->setBool("Idle", true);
    engine.runFrames(5);
    anim->setTrigger("Throw");
    // Setting a trigger only marks it; the next frame takes it, starts the state and clears the
    // mark.
    EXPECT_TRUE(anim->isTriggerSet("Throw"));
    engine.frame();
    EXPECT_EQ(anim->currentState(), "Throw");
    EXPECT_TRUE(anim->playingOneShot());
    EXPECT_FALSE(anim->isTriggerSet("Throw"));
    engine.frame();
    EXPECT_GT(object->localScale().x, restScale.x);  // squashed: wider and flatter
    EXPECT_LT(object->localScale().y, restScale.y);
    EXPECT_EQ(object->localPosition(), rest);        // the bob does not play under the one-shot

    const float took = runWhile("Throw");
    // One frame of the 0.25 s had passed before runWhile began to count, which leaves about 0.233
    // s. A state ends only on a frame, hence the tolerance of one.
    EXPECT_NEAR(took, 0.25f - kFrame, kFrame + kEps);
    EXPECT_EQ(anim->currentState(), "Idle");
    // Idle was broken off when Throw began and is not in the list: the callback tells of the
    // one-shot that ran out, once.
    EXPECT_EQ(finished, std::vector<std::string>{"Throw"});
    EXPECT_NEAR(object->localScale().x, restScale.x, kEps);
}

TEST_F(AnimatorTest, ATriggerWithoutFlagsReturnsToTheExactRestPose) {
    anim->setTrigger("Throw");
    engine.runFrames(3);
    ASSERT_EQ(anim->currentState(), "Throw");
    // Makes sure the squash really changed the scale, so that the return to rest below proves
    // something.
    EXPECT_NE(object->localScale(), restScale);
    runWhile("Throw");
    EXPECT_EQ(anim->currentState(), "");
    expectAtRest();
}

TEST_F(AnimatorTest, FlagsSwitchLoopsAndTheFirstSetFlagWins) {
    anim->setBool("Idle", true);
    anim->setBool("Spin", true);
    engine.runFrames(2);
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->setBool("Idle", false);
    // Half a second is well short of the 2 s a full turn takes at 180 degrees a second, so the
    // rotation cannot have come round to its rest value.
    engine.runFrames(30);
    EXPECT_EQ(anim->currentState(), "Spin");
    EXPECT_TRUE(anim->getBool("Spin"));
    EXPECT_FALSE(anim->getBool("Idle"));
    EXPECT_NE(object->localRotation(), restRotation);
    EXPECT_EQ(object->localPosition(), rest);  // the bob's offset is gone
    anim->setBool("Spin", false);
    engine.frame();
    EXPECT_EQ(anim->currentState(), "");
    expectAtRest();
}

TEST_F(AnimatorTest, MappedNamesAndTheDefaultState) {
    // A parameter plays the state of its own name unless it is mapped to another. The test then
    // climbs the order of choice, from the default state to a flag to a trigger, and comes back
    // down: after the one-shot the flag's state returns, and the default only once no flag is set.
    anim->mapFlag("Happy", "Spin");
    anim->mapTrigger("Play", "Throw");
    anim->setDefaultState("Idle");
    engine.frame();
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->setBool("Happy", true);
    engine.frame();
    EXPECT_EQ(anim->currentState(), "Spin");
    anim->setTrigger("Play");
    engine.frame();
    EXPECT_EQ(anim->currentState(), "Throw");
    runWhile("Throw");
    EXPECT_EQ(anim->currentState(), "Spin");
    anim->setBool("Happy", false);
    engine.frame();
    EXPECT_EQ(anim->currentState(), "Idle");
}

TEST_F(AnimatorTest, AHoldingOneShotStaysUntilAFlagChanges) {
    anim->setBool("Idle", true);
    engine.runFrames(5);
    // Idle is cleared before the droop starts, so that setting it again later is a change, which
    // is what releases a held pose.
    anim->setBool("Idle", false);
    anim->setTrigger("Lose");
    // One second, well past the droop's 0.4 s, so what is seen is the held end: rotation 10 - 30 =
    // -20 and height 2 - 0.2 = 1.8.
    engine.runFrames(60);
    EXPECT_EQ(anim->currentState(), "Lose");
    // A held pose is still the current state but no longer counts as playing, so code that waits
    // for a one-shot to finish is not kept waiting.
    EXPECT_FALSE(anim->playingOneShot());
    EXPECT_NEAR(object->localRotation(), restRotation - 30.0f, kEps);
    EXPECT_NEAR(object->localPosition().y, rest.y - 0.2f, kEps);
    anim->setBool("Idle", true);
    engine.frame();
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(object->localRotation(), restRotation);
}

TEST_F(AnimatorTest, AnOutsideMoveSetsANewRestPose) {
    anim->setBool("Idle", true);
    engine.runFrames(10);
    const Vec3 moved{4.0f, -1.0f, 0.0f};
    object->setLocalPosition(moved);
    // These frames take the loop from 0.15 s to 0.267 s, over a step boundary, so it is posed
    // afresh after the move. The height must be -1 + 0.238 = -0.762; an animator that kept the old
    // rest pose would pull the object back.
    engine.runFrames(7);
    const AnimationClip bob = clips::bob(0.25f, 1.0f);
    EXPECT_NEAR(object->localPosition().y, moved.y + bob.poseAt(std::fmod(loopSampleTime(), 1.0f)).offset.y, kEps);
    anim->setBool("Idle", false);
    engine.frame();
    EXPECT_EQ(object->localPosition(), moved);
}

TEST_F(AnimatorTest, DisablingRestoresTheRestPose) {
    anim->setBool("Idle", true);
    anim->setTrigger("Throw");
    engine.runFrames(4);
    ASSERT_NE(object->localScale(), restScale);
    // The rest pose is checked with no frame in between: disabling has to restore it at once, as a
    // disabled animator could otherwise leave the object squashed.
    anim->setEnabled(false);
    expectAtRest();
    EXPECT_EQ(anim->currentState(), "");
    anim->setEnabled(true);
    engine.runFrames(3);
    // Disabling drops the one-shot for good but keeps the flags, so the animator comes back in the
    // loop and not in the middle of Throw.
    EXPECT_EQ(anim->currentState(), "Idle");  // the flag still holds
}

TEST_F(AnimatorTest, FramesSwapWhileAStatePlaysAndResetAfter) {
    std::vector<int> frames;
    AnimationClip flap = clips::pulse(1.1f, 0.4f);
    flap.frameCount = 4;
    flap.framesPerSecond = 10.0f;
    flap.setFrame = [&](int f) { frames.push_back(f); };
    anim->addState("Flap", flap);
    anim->setTrigger("Flap");
    runWhile("");
    runWhile("Flap");
    // Ten pictures a second over 0.4 s are four pictures. The callback runs when the picture
    // changes, not on every engine frame, and the last 0 puts the first picture back when the
    // state ends.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 0}));
}

TEST_F(AnimatorTest, ParametersKeepTheirValues) {
    anim->setInteger("Stage", 3);
    anim->setFloat("Speed", 1.5f);
    EXPECT_EQ(anim->getInteger("Stage"), 3);
    EXPECT_FLOAT_EQ(anim->getFloat("Speed"), 1.5f);
    // Reading a name that was never set gives zero or false and is not an error.
    EXPECT_EQ(anim->getInteger("Missing"), 0);
    EXPECT_FALSE(anim->getBool("Missing"));
    // No state answers to this name, so the trigger stays set through the frames until it is reset
    // by hand.
    anim->setTrigger("NoSuchState");
    engine.runFrames(2);
    EXPECT_TRUE(anim->isTriggerSet("NoSuchState"));  // nothing consumed it
    anim->resetTrigger("NoSuchState");
    EXPECT_FALSE(anim->isTriggerSet("NoSuchState"));
}

TEST(AnimatorDeterminism, TheSameFramesGiveTheSamePoses) {
    auto run = [] {
        // Each run has its own engine, so both start from the same clock and nothing carries over
        // from the first.
        Engine engine;
        GameObject* o = engine.world().createObject("Lamp");
        auto* anim = o->addComponent<Animator>();
        anim->addState("Play", clips::pulse(1.3f, 0.5f));
        anim->addState("idle", clips::wiggle(12.0f, 0.7f));
        std::vector<float> trace;
        for (int i = 0; i < 120; ++i) {
            // At frame 0 both triggers are set together, and at frame 53 one is set while the
            // pulse begun at 37, 30 frames long, still plays. The choice between them must
            // therefore come out the same each time too.
            if (i % 37 == 0) anim->setTrigger("Play");
            if (i % 53 == 0) anim->setTrigger("idle");
            engine.frame();
            trace.push_back(o->localScale().x);
            trace.push_back(o->localRotation());
        }
        return trace;
    };
    // Compares the floats exactly: even a difference in the last digit would mean that something
    // other than the frames had a say in the pose.
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace engine
