// What the physics layer costs the game: a field of about 800 resting balls (static boxes in a grid
// of 11 columns of 0.67 by rows of 0.58) under one container, queried by overlap circles and ray
// casts, stepped with one flying trigger ball, scrolled as a whole; and 100 solid balls falling
// onto a floor with catchers (argument: steps before they start over; 60 is falling only, 150
// includes the pile-up on the floor).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Rigidbody.h"

namespace {

using namespace engine;

constexpr int kColumns = 11;
constexpr int kBoxes = 800;
constexpr float kCellW = 0.67f, kCellH = 0.58f;
constexpr int kBallLayer = 9, kFlyingLayer = 17, kFallingLayer = 13;

// The field: boxes under one container, as the game keeps its resting balls.
GameObject* buildField(Engine& eng) {
    GameObject* container = eng.world().createObject("-Ball");
    for (int i = 0; i < kBoxes; ++i) {
        GameObject* o = eng.world().createObject("ball", container);
        o->setLayer(kBallLayer);
        const int row = i / kColumns, col = i % kColumns;
        o->setLocalPosition({(col - kColumns / 2) * kCellW + (row % 2) * kCellW * 0.5f, -row * kCellH, 0});
        o->addComponent<BoxCollider>(Vec2{0.65f, 0.65f});
    }
    return container;
}

// Deterministic points spread over the field.
std::vector<Vec2> probePoints() {
    std::vector<Vec2> out;
    std::uint32_t s = 12345;
    for (int i = 0; i < 256; ++i) {
        s = s * 1664525u + 1013904223u;
        const float u = static_cast<float>(s >> 8) / 16777216.0f;
        s = s * 1664525u + 1013904223u;
        const float v = static_cast<float>(s >> 8) / 16777216.0f;
        out.push_back({(u - 0.5f) * kColumns * kCellW, -v * (kBoxes / kColumns) * kCellH});
    }
    return out;
}

void BM_OverlapCircleAmong800Boxes(benchmark::State& state) {
    Engine eng;
    buildField(eng);
    const auto points = probePoints();
    const LayerMask mask = layerBit(kBallLayer);
    eng.physics().overlapCircleAll({0, 0}, 0.5f, mask);  // builds the fixtures
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        auto hits = eng.physics().overlapCircleAll(points[i++ & 255], 0.5f, mask);
        found += hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits/query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapCircleAmong800Boxes);

void BM_RaycastAllAcross800Boxes(benchmark::State& state) {
    Engine eng;
    buildField(eng);
    const auto points = probePoints();
    const LayerMask mask = layerBit(kBallLayer);
    std::size_t i = 0;
    for (auto _ : state) {
        const Vec2 p = points[i++ & 255];
        auto hits = eng.physics().raycastAll({0, -45}, p - Vec2{0, -45}, 10000, mask);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_RaycastAllAcross800Boxes);

// A flying trigger ball bouncing around inside the field; contacts are computed and dispatched.
GameObject* addFlyingBall(Engine& eng) {
    GameObject* ball = eng.world().createObject("flying");
    ball->setLayer(kFlyingLayer);
    ball->setPosition({0, -20, 0});
    ball->addComponent<CircleCollider>(0.3f)->setTrigger(true);
    auto* rb = ball->addComponent<Rigidbody>();
    rb->setGravityScale(0);
    rb->setVelocity({7, 15});
    return ball;
}

void keepInside(GameObject* ball) {
    auto* rb = ball->getComponent<Rigidbody>();
    const Vec2 p = ball->position().xy();
    Vec2 v = rb->velocity();
    if ((p.x < -3.5f && v.x < 0) || (p.x > 3.5f && v.x > 0)) v.x = -v.x;
    if ((p.y < -40 && v.y < 0) || (p.y > 0 && v.y > 0)) v.y = -v.y;
    rb->setVelocity(v);
}

void BM_StepWith800BoxesAndOneFlyingTrigger(benchmark::State& state) {
    Engine eng;
    buildField(eng);
    GameObject* ball = addFlyingBall(eng);
    Physics& ph = eng.physics();
    for (auto _ : state) {
        keepInside(ball);
        ph.step(Physics::kStep);
        ph.dispatchContacts();
    }
}
BENCHMARK(BM_StepWith800BoxesAndOneFlyingTrigger);

// The field container scrolls a little every step, so all 800 static bodies follow it.
void BM_StepWhileScrolling800Boxes(benchmark::State& state) {
    Engine eng;
    GameObject* container = buildField(eng);
    GameObject* ball = addFlyingBall(eng);
    Physics& ph = eng.physics();
    float y = 0;
    for (auto _ : state) {
        y += 0.001f;
        if (y > 1) y = 0;
        container->setPosition({0, y, 0});
        keepInside(ball);
        ph.step(Physics::kStep);
        ph.dispatchContacts();
    }
}
BENCHMARK(BM_StepWhileScrolling800Boxes);

void BM_StepWith100FallingBalls(benchmark::State& state) {
    Engine eng;
    Physics& ph = eng.physics();
    GameObject* floor = eng.world().createObject("floor");
    floor->setPosition({0, -12, 0});
    floor->addComponent<BoxCollider>(Vec2{12, 1});
    for (int i = 0; i < 4; ++i) {  // catchers just above the floor
        GameObject* pot = eng.world().createObject("pot");
        pot->setPosition({-4.5f + 3.0f * static_cast<float>(i), -11, 0});
        pot->addComponent<BoxCollider>(Vec2{1.5f, 1})->setTrigger(true);
    }
    std::vector<GameObject*> balls;
    auto place = [&] {
        for (int i = 0; i < 100; ++i) {
            GameObject* b = balls[static_cast<std::size_t>(i)];
            b->setPosition({(i % 10 - 4.5f) * 0.67f + (i / 10 % 2) * 0.2f, static_cast<float>(i / 10) * 0.7f, 0});
            b->getComponent<Rigidbody>()->setVelocity({static_cast<float>(i % 4 - 2), 0});
        }
    };
    for (int i = 0; i < 100; ++i) {
        GameObject* b = eng.world().createObject("ball");
        b->setLayer(kFallingLayer);
        b->addComponent<CircleCollider>(0.3f);
        b->addComponent<Rigidbody>()->setFreezeRotation(true);
        balls.push_back(b);
    }
    place();
    std::int64_t steps = 0;
    for (auto _ : state) {
        if (++steps == state.range(0)) {
            state.PauseTiming();
            place();
            steps = 0;
            state.ResumeTiming();
        }
        ph.step(Physics::kStep);
        ph.dispatchContacts();
    }
}
BENCHMARK(BM_StepWith100FallingBalls)->Arg(60)->Arg(150);

}  // namespace
