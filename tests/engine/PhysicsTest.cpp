// The physics layer driven through a real engine: trigger enter / stay / exit in the step the
// overlap begins and ends, the layer table, disabled colliders, colliders that follow a moved and
// rotated container, overlap / ray / line queries filtered by layer and sorted, solid balls that
// land, bodies added and removed while the game runs, write-back of body poses, forces, and hooks
// that destroy what they touch.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Rigidbody.h"

namespace engine {
namespace {

using Trace = std::vector<std::string>;

constexpr float kStep = Physics::kStep;

// Number of the physics step being dispatched (the first step is 1).
int currentStep(const Engine& eng) { return static_cast<int>(eng.timeUs() / 20000); }

// Logs "<object> enter|exit <other> @<step>" and counts stays per other object.
class ContactRecorder : public Component {
public:
    explicit ContactRecorder(Trace* log) : log_(log) {}
    std::map<std::string, int> stays;
    std::function<void(Collider&)> onEnter;

protected:
    void onTriggerEnter(Collider& other) override {
        note("enter", other);
        if (onEnter) onEnter(other);
    }
    void onTriggerStay(Collider& other) override { ++stays[other.gameObject().name()]; }
    void onTriggerExit(Collider& other) override { note("exit", other); }

private:
    void note(const char* what, Collider& other) {
        log_->push_back(gameObject().name() + " " + what + " " + other.gameObject().name() + " @" +
                        std::to_string(currentStep(world().engine())));
    }
    Trace* log_;
};

GameObject* makeBox(Engine& eng, const std::string& name, Vec2 pos, Vec2 size, int layer = 0,
                    GameObject* parent = nullptr) {
    GameObject* o = eng.world().createObject(name, parent);
    o->setLayer(layer);
    if (parent)
        o->setLocalPosition(Vec3(pos));
    else
        o->setPosition(Vec3(pos));
    o->addComponent<BoxCollider>(size);
    return o;
}

// A ball with a dynamic body; a trigger that ignores gravity, or a solid ball that falls.
GameObject* makeBall(Engine& eng, const std::string& name, Vec2 pos, Vec2 velocity, bool trigger, int layer = 0) {
    GameObject* o = eng.world().createObject(name);
    o->setLayer(layer);
    o->setPosition(Vec3(pos));
    o->addComponent<CircleCollider>(0.25f)->setTrigger(trigger);
    auto* rb = o->addComponent<Rigidbody>();
    rb->setGravityScale(trigger ? 0.0f : 1.0f);
    rb->setVelocity(velocity);
    return o;
}

void runSteps(Engine& eng, int steps) {
    const std::int64_t target = eng.physicsStepCount() + steps;
    while (eng.physicsStepCount() < target) eng.frame();
}

std::vector<std::string> namesOf(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->gameObject().name());
    return out;
}

// ---- contacts --------------------------------------------------------------------------------------

struct PassCase {
    const char* name;
    bool farWallCollides;
    Trace ballSees;
};
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }


class TriggerPass : public ::testing::TestWithParam<PassCase> {};

// A trigger ball at x = 0, radius 0.25, moving +0.1 per step, passes two static boxes of width 1:
// near (x 1.5..2.5, overlap from step 13 to 27) and far (x 3.5..4.5, steps 33 to 47).
TEST_P(TriggerPass, EnterAndExitInTheStepsTheOverlapBeginsAndEnds) {
    Engine eng;
    Trace log;
    GameObject* ball = makeBall(eng, "ball", {0, 0}, {5, 0}, true, 3);
    auto* ballRec = ball->addComponent<ContactRecorder>(&log);
    Trace wallLog;
    makeBox(eng, "near", {2, 0}, {1, 1}, 4)->addComponent<ContactRecorder>(&wallLog);
    makeBox(eng, "far", {4, 0}, {1, 1}, 5)->addComponent<ContactRecorder>(&wallLog);
    if (!GetParam().farWallCollides) eng.physics().setLayersCollide(3, 5, false);

    runSteps(eng, 50);

    EXPECT_EQ(log, GetParam().ballSees);
    EXPECT_EQ(ballRec->stays["near"], 14);  // steps 14..27
    EXPECT_EQ(ballRec->stays.count("far"), GetParam().farWallCollides ? 1u : 0u);
    // The walls hear the same contacts, with the ball as the other side.
    Trace mirrored;
    for (const std::string& line : GetParam().ballSees) {
        std::string s = line;
        const std::string wall = s.find("near") != std::string::npos ? "near" : "far";
        s.replace(s.find(wall), wall.size(), "ball");
        s.replace(0, 4, wall);
        mirrored.push_back(s);
    }
    EXPECT_EQ(wallLog, mirrored);
    EXPECT_NEAR(ball->position().x, 5.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerPass,
    ::testing::Values(PassCase{"AllLayersCollide", true,
                               {"ball enter near @13", "ball exit near @28", "ball enter far @33", "ball exit far @48"}},
                      PassCase{"FarLayerSwitchedOff", false, {"ball enter near @13", "ball exit near @28"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PhysicsContacts, DisabledColliderIsNeitherFoundNorTouchedAndDisablingEndsTheContact) {
    Engine eng;
    Trace log;
    GameObject* ball = makeBall(eng, "ball", {0, 0}, {0, 0}, true);
    ball->addComponent<ContactRecorder>(&log);
    auto* boxCollider = makeBox(eng, "box", {0, 0}, {1, 1})->getComponent<BoxCollider>();
    boxCollider->setEnabled(false);

    runSteps(eng, 3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(namesOf(eng.physics().overlapCircleAll({0, 0}, 0.1f)), (std::vector<std::string>{"ball"}));
    const auto hit = eng.physics().raycast({-5, 0}, {1, 0}, 10);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->gameObject().name(), "ball");
    EXPECT_NEAR(hit->distance, 4.75f, 1e-4f);

    boxCollider->setEnabled(true);  // found at once, before any step
    EXPECT_EQ(namesOf(eng.physics().overlapCircleAll({0, 0}, 0.1f)), (std::vector<std::string>{"ball", "box"}));
    runSteps(eng, 2);
    boxCollider->setEnabled(false);
    runSteps(eng, 2);
    EXPECT_EQ(log, (Trace{"ball enter box @4", "ball exit box @6"}));
}

TEST(PhysicsContacts, HookThatDestroysTheOtherObjectIsSafe) {
    Engine eng;
    Trace log, boxLog;
    GameObject* ball = makeBall(eng, "ball", {0, 0}, {5, 0}, true);
    auto* rec = ball->addComponent<ContactRecorder>(&log);
    rec->onEnter = [&](Collider& other) { eng.world().destroy(&other.gameObject()); };
    // Two boxes entered in the same step, and one further on.
    for (auto [name, x] : {std::pair{"a", 1.0f}, {"b", 1.0f}, {"c", 3.0f}})
        makeBox(eng, name, {x, 0}, {1, 1})->addComponent<ContactRecorder>(&boxLog);

    runSteps(eng, 40);

    EXPECT_EQ(log, (Trace{"ball enter a @3", "ball enter b @3", "ball enter c @23"}));
    EXPECT_TRUE(boxLog.empty());  // destroyed by the ball's hook before their own turn
    EXPECT_EQ(eng.world().find("a"), nullptr);
    EXPECT_EQ(eng.world().find("c"), nullptr);
    EXPECT_TRUE(eng.physics().overlapCircleAll({1, 0}, 0.6f).empty());
}

TEST(PhysicsContacts, DestroyingTheBallInsideItsOwnHookIsSafe) {
    Engine eng;
    Trace log;
    GameObject* ball = makeBall(eng, "ball", {0, 0}, {5, 0}, true);
    auto* rec = ball->addComponent<ContactRecorder>(&log);
    rec->onEnter = [&](Collider&) { eng.world().destroy(ball); };
    Trace boxLog;
    makeBox(eng, "box", {1, 0}, {1, 1})->addComponent<ContactRecorder>(&boxLog);

    runSteps(eng, 20);
    EXPECT_EQ(log, (Trace{"ball enter box @3"}));
    EXPECT_EQ(boxLog, (Trace{"box enter ball @3"}));  // the box side still hears the enter
    EXPECT_EQ(eng.world().find("ball"), nullptr);
}

// ---- queries ---------------------------------------------------------------------------------------

TEST(PhysicsQueries, CollidersFollowAMovedRotatedAndScaledContainer) {
    Engine eng;
    GameObject* container = eng.world().createObject("container");
    makeBox(eng, "bar", {1, 0}, {2, 0.2f}, 0, container);  // a horizontal bar around local (1, 0)
    Physics& ph = eng.physics();
    ASSERT_EQ(namesOf(ph.overlapPointAll({1.9f, 0})), (std::vector<std::string>{"bar"}));

    container->setPosition({10, 5, 0});
    container->setRotation(90);  // the bar now stands upright around (10, 6)
    EXPECT_TRUE(ph.overlapPointAll({1.9f, 0}).empty());
    EXPECT_EQ(namesOf(ph.overlapPointAll({10, 6.9f})), (std::vector<std::string>{"bar"}));
    EXPECT_TRUE(ph.overlapPointAll({10.9f, 6}).empty());

    container->setLocalScale({2, 2, 1});  // twice as far out and twice as long
    EXPECT_EQ(namesOf(ph.overlapPointAll({10, 8.9f})), (std::vector<std::string>{"bar"}));
    EXPECT_TRUE(ph.overlapPointAll({10, 6.9f - 2.1f}).empty());
    runSteps(eng, 1);
    EXPECT_EQ(namesOf(ph.overlapCircleAll({10.3f, 7}, 0.11f)), (std::vector<std::string>{"bar"}));
    EXPECT_TRUE(ph.overlapCircleAll({10.3f, 7}, 0.09f).empty());
}

TEST(PhysicsQueries, OverlapFiltersByLayerAndKeepsCreationOrder) {
    Engine eng;
    Physics& ph = eng.physics();
    ph.setLayerName(9, "Ball");
    ph.setLayerName(10, "Mesh");
    ASSERT_EQ(ph.layerByName("Mesh"), 10);
    EXPECT_EQ(ph.layerByName("Nope"), -1);
    EXPECT_EQ(ph.maskOf({"Ball", "Mesh", "Nope"}), layerBit(9) | layerBit(10));

    // Created in this order; placed so the query meets them in another.
    makeBox(eng, "mesh1", {0.6f, 0}, {0.5f, 0.5f}, 10);
    makeBox(eng, "ball1", {-0.6f, 0}, {0.5f, 0.5f}, 9);
    makeBox(eng, "mesh2", {0, 0.6f}, {0.5f, 0.5f}, 10);
    makeBox(eng, "far", {3, 0}, {0.5f, 0.5f}, 10);
    GameObject* circle = eng.world().createObject("circle");
    circle->setLayer(9);
    circle->setPosition({0, -0.6f, 0});
    circle->addComponent<CircleCollider>(0.25f);

    struct Case {
        LayerMask mask;
        std::vector<std::string> found;
    };
    for (const Case& c : {Case{kAllLayers, {"mesh1", "ball1", "mesh2", "circle"}},
                          Case{ph.maskOf({"Mesh"}), {"mesh1", "mesh2"}},
                          Case{layerBit(9), {"ball1", "circle"}},
                          Case{layerBit(3), {}}}) {
        EXPECT_EQ(namesOf(ph.overlapCircleAll({0, 0}, 0.4f, c.mask)), c.found);
        Collider* first = ph.overlapCircle({0, 0}, 0.4f, c.mask);
        EXPECT_EQ(first ? first->gameObject().name() : "", c.found.empty() ? "" : c.found.front());
    }
    // Exact edges: the boxes' near sides are 0.35 from the centre, the circle's 0.35 too.
    EXPECT_TRUE(ph.overlapCircleAll({0, 0}, 0.34f).empty());
}


// Probe circles against a box turned by 45 degrees (corner at distance 0.707 from its centre)
// and a circle: inside, beside an edge, beside a corner and clear of each, by exact distances.
TEST(PhysicsQueries, CircleProbeMeetsTurnedBoxesAndCirclesByExactDistance) {
    Engine eng;
    GameObject* diamond = makeBox(eng, "diamond", {0, 0}, {1, 1});
    diamond->setRotation(45);
    GameObject* round = eng.world().createObject("round");
    round->setPosition({5, 0, 0});
    round->addComponent<CircleCollider>(0.5f);
    runSteps(eng, 1);

    struct Case {
        Vec2 centre;
        float radius;
        std::vector<std::string> found;
    };
    const float corner = std::sqrt(0.5f);
    for (const Case& c : {Case{{0, 0}, 0.01f, {"diamond"}},                  // deep inside
                          Case{{corner + 0.2f, 0}, 0.21f, {"diamond"}},      // reaches the right corner
                          Case{{corner + 0.2f, 0}, 0.19f, {}},               // just short of it
                          Case{{0.6f, 0.6f}, 0.36f, {"diamond"}},            // the upper-right edge is (1.2 − √0.5)/√2 ≈ 0.349 away
                          Case{{0.6f, 0.6f}, 0.34f, {}},
                          Case{{5.8f, 0}, 0.31f, {"round"}},                 // circle against circle
                          Case{{5.8f, 0}, 0.29f, {}}}) {
        EXPECT_EQ(namesOf(eng.physics().overlapCircleAll(c.centre, c.radius)), c.found)
            << "at (" << c.centre.x << ", " << c.centre.y << ") r " << c.radius;
    }
}
struct RayCase {
    const char* name;
    Vec2 origin, direction;
    float maxDistance;
    LayerMask mask;
    std::vector<std::pair<std::string, float>> hits;  // nearest first
};
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }


class Raycast : public ::testing::TestWithParam<RayCase> {};

// Along the x axis: "room" (-1..1) holds the origin, "a" (2..3, layer 1), circle "c" (centre 5,
// radius 0.5, layer 2), "b" (7..8, layer 1).
TEST_P(Raycast, HitsNearestFirstFilteredByLayer) {
    Engine eng;
    makeBox(eng, "b", {7.5f, 0}, {1, 1}, 1);
    makeBox(eng, "room", {0, 0}, {2, 2}, 3);
    makeBox(eng, "a", {2.5f, 0}, {1, 1}, 1);
    GameObject* c = eng.world().createObject("c");
    c->setLayer(2);
    c->setPosition({5, 0, 0});
    c->addComponent<CircleCollider>(0.5f);

    const RayCase& rc = GetParam();
    const auto hits = eng.physics().raycastAll(rc.origin, rc.direction, rc.maxDistance, rc.mask);
    ASSERT_EQ(hits.size(), rc.hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].collider->gameObject().name(), rc.hits[i].first) << i;
        EXPECT_NEAR(hits[i].distance, rc.hits[i].second, 1e-4f) << i;
        const Vec2 expected = rc.origin + rc.direction.normalized() * rc.hits[i].second;
        EXPECT_NEAR(hits[i].point.x, expected.x, 1e-4f) << i;
        EXPECT_NEAR(hits[i].point.y, expected.y, 1e-4f) << i;
    }
    const auto nearest = eng.physics().raycast(rc.origin, rc.direction, rc.maxDistance, rc.mask);
    ASSERT_EQ(nearest.has_value(), !rc.hits.empty());
    if (nearest) {
        EXPECT_EQ(nearest->collider->gameObject().name(), rc.hits.front().first);
    }

    // The same segment as a line cast.
    const Vec2 end = rc.origin + rc.direction.normalized() * rc.maxDistance;
    const auto line = eng.physics().linecastAll(rc.origin, end, rc.mask);
    ASSERT_EQ(line.size(), hits.size());
    for (std::size_t i = 0; i < line.size(); ++i) EXPECT_EQ(line[i].collider, hits[i].collider);
}

INSTANTIATE_TEST_SUITE_P(Physics, Raycast,
    ::testing::Values(
        RayCase{"FromInsideTheRoom", {0, 0}, {3, 0}, 20, kAllLayers, {{"room", 0}, {"a", 2}, {"c", 4.5f}, {"b", 7}}},
        RayCase{"LayerOneOnly", {0, 0}, {0.5f, 0}, 20, layerBit(1), {{"a", 2}, {"b", 7}}},
        RayCase{"CutShort", {0, 0}, {1, 0}, 4.6f, layerBit(1) | layerBit(2), {{"a", 2}, {"c", 4.5f}}},
        RayCase{"Backwards", {9, 0}, {-2, 0}, 20, kAllLayers, {{"b", 1}, {"c", 3.5f}, {"a", 6}, {"room", 8}}},
        RayCase{"Diagonal", {2, -1}, {1, 1}, 5, kAllLayers, {{"a", 0.70711f}}},
        RayCase{"Missing", {0, 3}, {1, 0}, 20, kAllLayers, {}}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- bodies ----------------------------------------------------------------------------------------

struct LandingCase {
    const char* name;
    bool floorCollides;
};
void PrintTo(const LandingCase& c, std::ostream* os) { *os << c.name; }


class Landing : public ::testing::TestWithParam<LandingCase> {};

TEST_P(Landing, SolidBallLandsOnAStaticBoxOrFallsThroughWhenLayersDoNotCollide) {
    Engine eng;
    Trace log;
    GameObject* ball = makeBall(eng, "ball", {0, 3}, {0, 0}, false, 13);
    ball->getComponent<Rigidbody>()->setFreezeRotation(true);
    ball->addComponent<ContactRecorder>(&log);
    makeBox(eng, "floor", {0, 0}, {4, 1}, 6);  // top at y 0.5
    if (!GetParam().floorCollides) eng.physics().setLayersCollide(13, 6, false);

    runSteps(eng, 150);
    auto* rb = ball->getComponent<Rigidbody>();
    if (GetParam().floorCollides) {
        EXPECT_NEAR(ball->position().y, 0.75f, 0.02f);
        EXPECT_NEAR(rb->velocity().length(), 0.0f, 0.05f);
        ASSERT_EQ(log.size(), 1u);  // the solid contact is reported like a trigger's
        EXPECT_EQ(log[0].rfind("ball enter floor", 0), 0u);
        EXPECT_EQ(namesOf(eng.physics().overlapCircleAll(ball->position().xy(), 0.01f)), (std::vector<std::string>{"ball"}));
    } else {
        EXPECT_LT(ball->position().y, -10.0f);
        EXPECT_TRUE(log.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, Landing,
                         ::testing::Values(LandingCase{"Collide", true}, LandingCase{"SwitchedOff", false}),
                         [](const auto& p) { return std::string(p.param.name); });

struct MotionCase {
    const char* name;
    BodyType type;
    float gravityScale;
    bool freezeRotation;
};
void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.name; }


class Motion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(Motion, BodyPoseIsWrittenBackAfterEveryStepAndATeleportMovesTheBody) {
    Engine eng;
    const MotionCase& mc = GetParam();
    GameObject* o = eng.world().createObject("mover");
    o->setPosition({1, 2, -3});
    o->addComponent<CircleCollider>(0.25f)->setTrigger(true);
    auto* rb = o->addComponent<Rigidbody>();
    rb->setBodyType(mc.type);
    rb->setGravityScale(mc.gravityScale);
    rb->setFreezeRotation(mc.freezeRotation);
    rb->setVelocity({2, -1});  // before the body exists
    rb->setAngularVelocity(90);
    EXPECT_EQ(rb->velocity(), (Vec2{2, -1}));

    Vec3 start = o->position();
    for (int frame = 0; frame < 30; ++frame) {
        eng.frame();
        const float t = static_cast<float>(eng.physicsStepCount()) * kStep;
        EXPECT_NEAR(o->position().x, start.x + 2 * t, 1e-4f);
        EXPECT_NEAR(o->position().y, start.y - t, 1e-4f);
        EXPECT_EQ(o->position().z, -3.0f);
        EXPECT_NEAR(o->rotation(), mc.freezeRotation ? 0.0f : 90 * t, 1e-3f);
        EXPECT_EQ(eng.physics().overlapPointAll(o->position().xy()).size(), 1u);
    }
    o->setPosition({-4, 0, -3});
    const std::int64_t stepsBefore = eng.physicsStepCount();
    runSteps(eng, 5);
    const float t = static_cast<float>(eng.physicsStepCount() - stepsBefore) * kStep;
    EXPECT_NEAR(o->position().x, -4 + 2 * t, 1e-4f);
    EXPECT_NEAR(o->position().y, -t, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Physics, Motion,
                         ::testing::Values(MotionCase{"DynamicWithoutGravity", BodyType::Dynamic, 0, false},
                                           MotionCase{"DynamicFrozenRotation", BodyType::Dynamic, 0, true},
                                           MotionCase{"KinematicIgnoresGravity", BodyType::Kinematic, 1, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PhysicsBodies, ForceActsOverOneStepAndImpulseAtOnce) {
    Engine eng;
    GameObject* o = eng.world().createObject("pushed");
    o->addComponent<CircleCollider>(0.3f)->setTrigger(true);
    auto* rb = o->addComponent<Rigidbody>();
    rb->setGravityScale(0);
    rb->setMass(2);
    rb->addForce({10, 0});  // before the body exists: acts over the first step
    runSteps(eng, 1);
    EXPECT_NEAR(rb->velocity().x, 10.0f / 2 * kStep, 1e-5f);
    runSteps(eng, 3);
    EXPECT_NEAR(rb->velocity().x, 10.0f / 2 * kStep, 1e-5f);  // a force lasts one step only
    rb->addForce({0, 4}, ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().y, 2.0f, 1e-5f);
}

TEST(PhysicsBodies, BodyAddedMidGameFallsAndOnRemovalLeavesAStaticColliderInPlace) {
    Engine eng;
    GameObject* o = eng.world().createObject("ball");
    o->setPosition({0, 5, 0});
    auto* circle = o->addComponent<CircleCollider>(0.3f);
    runSteps(eng, 5);
    EXPECT_EQ(o->position().y, 5.0f);  // static: gravity does nothing
    EXPECT_EQ(circle->attachedRigidbody(), nullptr);

    auto* rb = o->addComponent<Rigidbody>();
    EXPECT_EQ(circle->attachedRigidbody(), rb);
    runSteps(eng, 25);
    const Vec2 fallen = o->position().xy();
    EXPECT_LT(fallen.y, 4.0f);
    eng.world().destroy(rb);
    eng.frame();  // the component goes at the end of this frame
    const Vec2 settled = o->position().xy();
    EXPECT_EQ(circle->attachedRigidbody(), nullptr);
    runSteps(eng, 25);
    EXPECT_EQ(o->position().xy(), settled);
    EXPECT_EQ(namesOf(eng.physics().overlapCircleAll(settled, 0.01f)), (std::vector<std::string>{"ball"}));
    EXPECT_TRUE(eng.physics().overlapCircleAll({0, 5}, 0.01f).empty());

    // A static collider is not a contact partner of another static one: no body, no contact.
    Trace log;
    o->addComponent<ContactRecorder>(&log);
    makeBox(eng, "shelf", settled, {1, 1})->getComponent<BoxCollider>()->setTrigger(true);
    runSteps(eng, 3);
    EXPECT_TRUE(log.empty());
    // A new body takes the collider back: the overlap is a contact from the next step on.
    auto* rb2 = o->addComponent<Rigidbody>();
    runSteps(eng, 2);
    EXPECT_EQ(log, (Trace{"ball enter shelf @" + std::to_string(eng.physicsStepCount() - 1)}));
    rb2->setEnabled(false);
    EXPECT_EQ(circle->attachedRigidbody(), nullptr);
}

}  // namespace
}  // namespace engine
