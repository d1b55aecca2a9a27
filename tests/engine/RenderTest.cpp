// World rendering through a headless display, checked on pixels read back from the frame: draw
// order by sorting layer and order, hidden sprites, overlays, solid and dotted lines, particle
// bursts that die and take their object with them, and the SVG texture cache.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Display.h"
#include "engine/Drawable.h"
#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/LineRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"

namespace engine {
namespace {

// Channels are ints so that differences can go negative; bytes read from the frame are widened
// into them.
struct Rgb {
    int r, g, b;
};

// The display's clear colour, which is what "nothing drawn" looks like.
constexpr Rgb kBackground{24, 28, 48};

bool isBackground(Rgb c) {
    // Allows two steps of rounding per channel: a red of 26 still counts as background, 27 does
    // not.
    return std::abs(c.r - kBackground.r) <= 2 && std::abs(c.g - kBackground.g) <= 2 && std::abs(c.b - kBackground.b) <= 2;
}
// The margin of 60 rejects white and grey, where red and blue are about equal, so redWins and
// blueWins can both be false but not both true.
bool redWins(Rgb c) { return c.r > c.b + 60; }
bool blueWins(Rgb c) { return c.b > c.r + 60; }

EngineConfig testConfig() {
    EngineConfig config;
    // The environment variable wins over the path compiled in, so the tests can run against assets
    // placed elsewhere.
    const char* assets = std::getenv("GLIMMER_ASSETS");
    config.assetDir = assets ? assets : GLIMMER_SOURCE_ASSETS;
    return config;
}

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override { open(180, 320); }

    void open(int width, int height) {
        // A failing ASSERT leaves only this function, with engine_ and g_ still null; TearDown
        // copes, since resetting an empty pointer does nothing.
        ASSERT_TRUE(display_.open(DisplayConfig{.headless = true, .width = width, .height = height}));
        engine_ = std::make_unique<Engine>(testConfig());
        g_ = std::make_unique<Graphics>(display_, engine_->resources());
        // The hook keeps a pointer to the fixture and uses g_ each time it runs, so no frame may
        // run once g_ has been reset.
        engine_->setRenderHook([this] { display_.render([this] { engine_->drawList().draw(*g_); }); });
    }

    // Undoes open() in reverse: the graphics were built on the display and the engine's resources,
    // so they go first and the display last.
    void TearDown() override {
        g_.reset();
        engine_.reset();
        display_.close();
    }

    World& world() { return engine_->world(); }

    // Places a sprite two units wide, so balls put at the same point cover each other fully. Call
    // order matters where layer and order are equal.
    SpriteRenderer* ball(const char* art, Vec2 at, int layer = kLayerBalls, int order = 0) {
        GameObject* o = world().createObject(art);
        o->setPosition(Vec3(at, 0));
        auto* s = o->addComponent<SpriteRenderer>(art, Vec2{2, 2});
        s->setSortingLayer(layer);
        s->setSortingOrder(order);
        return s;
    }

    // The colour of the last rendered frame at a world point.
    Rgb pixelAt(Vec2 worldPoint) {
        // Goes through the same mapping as the drawing, so tests can name world positions; the
        // fraction is cut off to pick one pixel.
        const Vec2 p = g_->worldToScreen(worldPoint);
        SDL_Rect r{static_cast<int>(p.x), static_cast<int>(p.y), 1, 1};
        Uint32 argb = 0;
        auto* renderer = static_cast<SDL_Renderer*>(display_.nativeRenderer());
        // Four bytes is the row length of a single pixel. The format packs a pixel as 0xAARRGGBB
        // in one integer on any byte order, so the shifts below hold: from 0xFFEB2832 red is 0xEB,
        // or 235.
        EXPECT_EQ(SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_ARGB8888, &argb, 4), 0) << SDL_GetError();
        return {static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff),
                static_cast<int>(argb & 0xff)};
    }

    void clearWorld() {
        // Walks the live list while destroying, so it relies on destroy() leaving that list alone;
        // the frame that follows lets the world finish before the next case adds objects.
        for (auto& o : world().objects()) world().destroy(o.get());
        engine_->frame();
    }

    // Declared in the order they depend on each other, so that default destruction also goes
    // graphics, engine, display.
    Display display_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Graphics> g_;
};

using RenderOrder = RenderFixture;

TEST_F(RenderOrder, HigherSortingOrderThenLayerDrawsOnTop) {
    struct Case {
        const char* name;
        int redLayer, redOrder, blueLayer, blueOrder;
        bool redOnTop;
    };
    // The extremes show that the layer is compared first: order -10 on the effects layer covers
    // order 10 on the ball layer. In the tie blue wins because it is created second.
    const Case cases[] = {
        {"higher order on top", kLayerBalls, 1, kLayerBalls, 0, true},
        {"higher order on top, other way", kLayerBalls, 0, kLayerBalls, 5, false},
        {"layer beats order", kLayerEffects, -10, kLayerBalls, 10, true},
        {"layer beats order, other way", kLayerField, 10, kLayerBalls, -10, false},
        {"equal: later enabled on top", kLayerBalls, 0, kLayerBalls, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ball("ball_red", {0, 0}, c.redLayer, c.redOrder);
        ball("ball_blue", {0, 0}, c.blueLayer, c.blueOrder);
        engine_->frame();
        const Rgb centre = pixelAt({0, 0});
        EXPECT_EQ(redWins(centre), c.redOnTop) << centre.r << "," << centre.g << "," << centre.b;
        // Both colours are checked, so a blend of the two or an empty centre fails as well as the
        // wrong order.
        EXPECT_EQ(blueWins(centre), !c.redOnTop) << centre.r << "," << centre.g << "," << centre.b;
        clearWorld();
    }
}

TEST_F(RenderOrder, HiddenSpritesDrawNothing) {
    struct Case {
        const char* name;
        void (*hide)(SpriteRenderer&);
    };
    const Case cases[] = {
        {"component disabled", [](SpriteRenderer& s) { s.setEnabled(false); }},
        {"not visible", [](SpriteRenderer& s) { s.setVisible(false); }},
        {"object inactive", [](SpriteRenderer& s) { s.gameObject().setActive(false); }},
        {"no art", [](SpriteRenderer& s) { s.setArt(""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteRenderer* s = ball("ball_red", {0, 0});
        engine_->frame();
        // Proves that the sprite was visible before it is hidden; without this a ball that failed
        // to draw at all would pass the checks below.
        ASSERT_TRUE(redWins(pixelAt({0, 0})));
        c.hide(*s);
        engine_->frame();
        EXPECT_FALSE(s->isShown());
        EXPECT_TRUE(isBackground(pixelAt({0, 0})));
        clearWorld();
    }
}

TEST_F(RenderOrder, OverlayDrawsOverTheSpriteWithItsOwnFlag) {
    SpriteRenderer* s = ball("ball_red", {0, 0});
    s->setOverlay("symbol_red");  // a white heart across the ball's centre
    engine_->frame();
    // The white symbol raises green and blue over 200, which the red ball alone does not; once the
    // overlay is hidden, red must win again while the ball still shows.
    const Rgb withSymbol = pixelAt({0, 0});
    EXPECT_GT(withSymbol.g, 200);
    EXPECT_GT(withSymbol.b, 200);
    s->setOverlayVisible(false);
    engine_->frame();
    EXPECT_TRUE(redWins(pixelAt({0, 0})));
}

TEST_F(RenderOrder, SizeFollowsTheObjectScale) {
    SpriteRenderer* s = ball("ball_red", {0, 0});
    // At size 1 the ball reaches 0.5 from its centre, so x = 0.8 is outside. Scaling the object by
    // 2 extends it to 1.0, which covers the same point without touching the sprite's own size.
    s->setSize({1, 1});
    engine_->frame();
    EXPECT_TRUE(isBackground(pixelAt({0.8f, 0})));
    s->gameObject().setLocalScale({2, 2, 1});
    engine_->frame();
    EXPECT_FLOAT_EQ(s->worldSize().x, 2.0f);
    EXPECT_TRUE(redWins(pixelAt({0.8f, 0})));
}

TEST_F(RenderOrder, SvgTexturesAreRasterisedOncePerSize) {
    ball("ball_red", {-1, 1});
    ball("ball_blue", {1, 1});
    SpriteRenderer* small = ball("ball_green", {0, -2});
    small->setSize({0.5f, 0.5f});
    engine_->frame();
    const std::size_t first = g_->rasterisations();
    // One each for red, blue and green. The ten frames that follow must reuse them, and the green
    // ball's new size then brings the count to four.
    EXPECT_EQ(first, 3u);
    engine_->runFrames(10);
    EXPECT_EQ(g_->rasterisations(), first);
    small->setSize({2, 2});  // same size as the others, but a different file: one more
    engine_->runFrames(10);
    EXPECT_EQ(g_->rasterisations(), first + 1);
}

using RenderLine = RenderFixture;

TEST_F(RenderLine, SolidLineCoversItsPath) {
    GameObject* o = world().createObject("Line");
    auto* line = o->addComponent<LineRenderer>();
    line->setPositions({{-2, -3}, {2, 0}, {-2, 3}});  // bounces off a wall at x = 2
    line->setWidth(0.15f);
    line->setColor(Color::rgba(40, 230, 60));
    engine_->frame();
    // Samples inside each leg, away from the ends and from the bend.
    for (float t : {0.1f, 0.5f, 0.9f}) {
        for (auto [a, b] : {std::pair{Vec2{-2, -3}, Vec2{2, 0}}, std::pair{Vec2{2, 0}, Vec2{-2, 3}}}) {
            const Rgb c = pixelAt(a + (b - a) * t);
            EXPECT_GT(c.g, 200) << "t=" << t;
            EXPECT_LT(c.r, 80);
        }
    }
    // This point lies in the open side of the bend, so it would be coloured if the line were
    // closed or filled.
    EXPECT_TRUE(isBackground(pixelAt({-1, 0})));
    // Each leg runs 4 across and 3 up, which is 5 long, so the two make 10.
    EXPECT_NEAR(line->length(), 10.0f, 1e-4f);
}

TEST_F(RenderLine, RibbonIsOneBandWithRoundEndsThroughItsBends) {
    GameObject* o = world().createObject("Road");
    auto* line = o->addComponent<LineRenderer>();
    line->setRibbon(true);
    line->setPositions({{-2, -3}, {1, 0}, {-2, 3}});  // a sharp bend at (1, 0)
    line->setWidth(0.8f);
    line->setColor(Color::rgba(200, 150, 60));
    engine_->frame();
    // Accepts a band around the line's colour of 200, 150, 60, to allow for blending at the edges.
    const auto sand = [](Rgb c) { return c.r > 170 && c.g > 120 && c.g < 180 && c.b < 100; };
    // Along both legs, on the centre line and a little to either side, and in the bend's joint.
    for (auto [a, b] : {std::pair{Vec2{-2, -3}, Vec2{1, 0}}, std::pair{Vec2{1, 0}, Vec2{-2, 3}}})
        for (float t : {0.2f, 0.5f, 0.8f}) {
            const Vec2 p = a + (b - a) * t;
            // Turning the leg by a right angle and scaling to 0.25 stays inside the ribbon's half
            // width of 0.4. For the first leg, (3, 3), this is about (-0.18, 0.18).
            const Vec2 across = Vec2{-(b - a).y, (b - a).x}.normalized() * 0.25f;
            EXPECT_TRUE(sand(pixelAt(p))) << "t=" << t;
            EXPECT_TRUE(sand(pixelAt(p + across))) << "t=" << t;
            EXPECT_TRUE(sand(pixelAt(p - across))) << "t=" << t;
        }
    EXPECT_TRUE(sand(pixelAt({1.2f, 0})));      // the outside of the bend is filled round
    EXPECT_TRUE(sand(pixelAt({-2.2f, -3.1f})));  // a round end reaches past the last point
    // About 0.85 from the last point, beyond the 0.4 radius of the round end; the point tested
    // above is only 0.22 away.
    EXPECT_TRUE(isBackground(pixelAt({-2.6f, -3.6f})));
    EXPECT_TRUE(isBackground(pixelAt({-1, 0})));
}

TEST_F(RenderLine, DotsAreEvenlySpacedAlongABouncingPath) {
    const std::vector<Vec2> path{{0, 0}, {3, 4}, {0, 8}};  // two segments of 5
    struct Case {
        float spacing, offset;
    };
    std::vector<LineRenderer::Dot> dots;
    for (const Case c : {Case{1, 0}, Case{0.7f, 0.25f}, Case{3, 2.9f}}) {
        SCOPED_TRACE(c.spacing);
        // The same vector serves every case, so placeDots has to replace its contents rather than
        // append to them.
        LineRenderer::placeDots(path, c.spacing, c.offset, dots);
        // Counts the dots that fit from the offset to the end: spacing 3 from 2.9 gives floor(7.1
        // / 3) + 1 = 3, at 2.9, 5.9 and 8.9. The small term stops a quotient just under a whole
        // number from losing a dot.
        ASSERT_EQ(dots.size(), static_cast<std::size_t>(std::floor((10 - c.offset) / c.spacing + 1e-4f)) + 1);
        for (std::size_t i = 0; i < dots.size(); ++i) {
            // Spacing runs on through the bend instead of restarting there: in the last case the
            // second dot is at 5.9, which is 0.9 into the second segment, at (2.46, 4.72).
            const float d = c.offset + c.spacing * static_cast<float>(i);
            EXPECT_NEAR(dots[i].distance, d, 1e-4f);
            EXPECT_NEAR(dots[i].along, d / 10, 1e-4f);
            // On the path: the point at distance d, in whichever segment holds it.
            const Vec2 expect = d <= 5 ? Vec2{3, 4} * (d / 5) : Vec2{3, 4} + Vec2{-3, 4} * ((d - 5) / 5);
            EXPECT_NEAR(dots[i].position.x, expect.x, 1e-4f);
            EXPECT_NEAR(dots[i].position.y, expect.y, 1e-4f);
        }
    }
}

TEST_F(RenderLine, DottedLineDrawsDotsThatFlowAndFade) {
    GameObject* o = world().createObject("Aim");
    auto* line = o->addComponent<LineRenderer>();
    line->setPositions({{-2, 0}, {2, 0}});
    line->setDotArt("aim_dot");
    line->setDotSpacing(1);
    line->setDotSize(0.4f);
    // Opacity falls along the line to a quarter at its end, so the last dot must be clearly dimmer
    // than the one at -1 and yet stand out from the background.
    line->setEndAlpha(0.25f);
    engine_->frame();
    // Dots at -2, -1, 0, 1, 2; nothing half-way between them; fainter toward the end.
    const Rgb first = pixelAt({-1, 0}), last = pixelAt({2, 0});
    EXPECT_GT(first.r, 200);
    EXPECT_LT(last.r, first.r - 60);
    EXPECT_GT(last.r, kBackground.r + 20);
    // The dots are 0.4 across, so the one at -1 ends at -0.8 and the one at 0 begins at -0.2.
    EXPECT_TRUE(isBackground(pixelAt({-0.5f, 0})));

    line->setScrollSpeed(0.6f);
    engine_->runFrames(60);  // one second: the dots have moved 0.6 units on
    EXPECT_NEAR(line->scrollOffset(), 0.6f, 1e-3f);
    EXPECT_GT(pixelAt({-0.4f, 0}).r, 150);
    // After moving 0.6 the nearest dot is at -1.4 and reaches only to -1.2, so the place where a
    // dot was is empty.
    EXPECT_TRUE(isBackground(pixelAt({-1, 0})));
    engine_->runFrames(60);  // the offset wraps at the spacing
    // Two seconds at 0.6 make 1.2, and taking off one spacing of 1 leaves 0.2. The pattern repeats
    // at each spacing, so the wrap cannot be seen.
    EXPECT_NEAR(line->scrollOffset(), 0.2f, 1e-3f);

    // A new path (the aim moved) puts the dots along it at the next draw.
    line->setScrollSpeed(0);
    // Brings the dots back to whole positions, so that one lies at x = -1 on both the old path and
    // the new one.
    line->setScrollOffset(0);
    engine_->frame();
    line->setPositions({{-2, 1}, {2, 1}});
    engine_->frame();
    EXPECT_GT(pixelAt({-1, 1}).r, 150);
    EXPECT_TRUE(isBackground(pixelAt({-1, 0})));
}

using RenderParticles = RenderFixture;

TEST_F(RenderParticles, BurstEmitsDiesAndDestroysItsObject) {
    GameObject* o = ParticleSystem::makeBurst(world(), {0, 0}, Color::rgba(230, 40, 40));
    // The burst destroys its own object, which would leave the raw pointer dangling; the handle
    // turns false instead and can be tested afterwards.
    Handle<GameObject> handle = o;
    auto systems = o->getComponents<ParticleSystem>();
    ASSERT_FALSE(systems.empty());
    ParticleSystem* sparks = systems.front();
    EXPECT_GE(sparks->particleCount(), 12u);
    EXPECT_LE(sparks->particleCount(), 20u);
    const auto count = sparks->particleCount();

    engine_->frame();
    // Nothing is emitted late and nothing dies within the first frame, so the whole burst exists
    // from the start.
    EXPECT_EQ(sparks->particleCount(), count);
    EXPECT_FALSE(isBackground(pixelAt({0, 0})));
    // They fly outward.
    for (const auto& p : sparks->particles()) EXPECT_GT(p.position.length(), 0.01f);

    float maxLife = 0;
    // Collected now because sparks points into the object and may not be used once the run below
    // has destroyed it.
    for (const auto& p : sparks->particles()) maxLife = std::max(maxLife, p.lifetime);
    ASSERT_LE(maxLife, sparks->settings().lifetime.max);
    // The extra 0.2 seconds leave room for the frames needed to notice the last death and remove
    // the object.
    ASSERT_TRUE(engine_->runUntil([&] { return !handle; }, maxLife + 0.2f));
    // No frame may pass after the last particle before the object goes.
    EXPECT_GE(engine_->time(), maxLife - 1e-3f);
    engine_->frame();
    EXPECT_TRUE(isBackground(pixelAt({0, 0})));
}

TEST_F(RenderParticles, RateEmissionRunsForItsDurationThenStops) {
    struct Case {
        const char* name;
        float rate, duration;
        bool stopEarly;
        int expected;
    };
    const Case cases[] = {
        {"full duration", 30, 1.0f, false, 30},
        {"stopped after half", 30, 1.0f, true, 15},
        {"short cycle", 60, 0.25f, false, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSettings s;
        s.rate = c.rate;
        s.duration = c.duration;
        // Ten seconds outlast the whole case, about two seconds of frames, so no particle dies and
        // the number alive equals the number emitted.
        s.lifetime = {10, 10};
        // Far above the 30 expected, so that the cap cannot be what limits the count.
        s.maxParticles = 200;
        GameObject* o = world().createObject("Emitter");
        auto* ps = o->addComponent<ParticleSystem>(s);
        engine_->frame();  // plays on its first update
        EXPECT_TRUE(ps->isEmitting());
        if (c.stopEarly) {
            // Thirty frames are half a second, and half a second at 30 per second gives the 15
            // expected.
            engine_->runFrames(30);
            ps->stopEmitting();
        }
        // A second and a half is longer than the longest duration, so a system that was not
        // stopped has also run out by now.
        engine_->runFrames(90);
        EXPECT_FALSE(ps->isEmitting());
        // Alive and emitting are separate states: the system counts as alive as long as particles
        // it has emitted remain.
        EXPECT_TRUE(ps->isAlive());
        // Emission is spread over frames, so the count may be off by one at either end.
        EXPECT_NEAR(static_cast<int>(ps->particleCount()), c.expected, 1);
        clearWorld();
    }
}

TEST_F(RenderParticles, MaxParticlesCapsEmission) {
    ParticleSettings s = ParticleSystem::preset(ParticlePreset::Flames);
    s.maxParticles = 10;
    // Keeps the system from emitting by itself, so the count comes from the emit call alone: 25
    // asked for, 10 granted.
    s.playOnEnable = false;
    auto* ps = world().createObject("Fire")->addComponent<ParticleSystem>(s);
    ps->emit(25);
    EXPECT_EQ(ps->particleCount(), 10u);
}

TEST_F(RenderParticles, SameSeedSameParticles) {
    auto positionsAfter = [this](int frames) {
        // Particles draw from the effects generator and not from engine_->random(), so this is the
        // one to restart.
        engine_->effectsRandom().reseed(42);
        GameObject* o = ParticleSystem::makeLeaves(world(), {0, 1});
        auto* ps = o->getComponent<ParticleSystem>();
        engine_->runFrames(frames);
        std::vector<float> out;
        // Copied out before clearWorld, which destroys the system that ps points to.
        for (const auto& p : ps->particles()) out.insert(out.end(), {p.position.x, p.position.y, p.rotation});
        clearWorld();
        return out;
    };
    const auto a = positionsAfter(20), b = positionsAfter(20);
    ASSERT_FALSE(a.empty());
    // The floats must match exactly: the same draws and the same frame steps leave no room for a
    // tolerance.
    EXPECT_EQ(a, b);
}

// A small scene at the game's resolution, written to the temporary folder for a visual check.
TEST(RenderScene, ScreenshotOfBallsAimLineAndBursts) {
    Display display;
    ASSERT_TRUE(display.open(DisplayConfig{.headless = true, .width = 540, .height = 960}));
    EngineConfig config = testConfig();
    config.seed = 7;
    Engine eng(config);
    Graphics g(display, eng.resources());
    // Captures locals by reference, so no frame may run after this test ends. They are destroyed
    // in reverse order, graphics, then engine, then display, as in the fixture's TearDown.
    eng.setRenderHook([&] { display.render([&] { eng.drawList().draw(g); }); });
    World& w = eng.world();

    const char* colours[] = {"red", "blue", "green", "yellow", "violet", "orange"};
    const float ballSize = 0.56f;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 8; ++col) {
            // Mixes the colours while leaving some equal neighbours: the top row gives 0, 5, 4, 4,
            // 3, 2, 2, 1, so columns 2 and 3 are both violet.
            const int k = (row * 3 + col * 5 + col / 3) % 6;
            GameObject* o = w.createObject("Ball");
            // Odd rows shift by half a ball, 0.28, and rows are 0.87 of a ball apart, close to
            // half the square root of three, so the balls nest like a honeycomb.
            o->setPosition({-2.1f + ballSize * static_cast<float>(col) + (row % 2) * ballSize * 0.5f,
                            3.6f - static_cast<float>(row) * ballSize * 0.87f, 0});
            auto* s = o->addComponent<SpriteRenderer>(std::string("ball_") + colours[k], Vec2{ballSize, ballSize});
            s->setSortingLayer(kLayerBalls);
            if (row == 0) s->setOverlay(std::string("symbol_") + colours[k]);
        }
    GameObject* shooter = w.createObject("Shooter");
    shooter->setPosition({0, -3.6f, 0});
    shooter->addComponent<SpriteRenderer>("ball_red", Vec2{ballSize, ballSize})->setSortingLayer(kLayerBalls);

    auto* aim = w.createObject("Aim")->addComponent<LineRenderer>();
    // Starts at the shooter's position and bends once at the right, like the bouncing path in the
    // dot test.
    aim->setPositions({{0, -3.6f}, {2.5f, -0.6f}, {0.4f, 2.4f}});
    aim->setDotArt("aim_dot");
    aim->setDotSpacing(0.3f);
    aim->setDotSize(0.16f);
    aim->setEndAlpha(0.2f);
    aim->setScrollSpeed(0.8f);
    aim->setSortingLayer(kLayerEffects);

    ParticleSystem::makeBurst(w, {-1.2f, 1.2f}, Color::rgba(236, 54, 49));
    ParticleSystem::makeBurst(w, {1.3f, 2.0f}, Color::rgba(60, 130, 240));
    GameObject* fire = ParticleSystem::makeFlames(w, {-1.6f, -2.0f}, 3);
    ParticleSystem::makeWater(w, {1.4f, -2.4f});
    ParticleSystem::makeLeaves(w, {-0.2f, -1.0f});
    // Eight frames, a small part of a second, catch the bursts in flight before their particles
    // die.
    eng.runFrames(8);
    ASSERT_TRUE(fire->getComponent<ParticleSystem>()->isAlive());

    // The name is fixed, so each run replaces the picture of the one before.
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "glimmer_render_scene.png";
    ASSERT_TRUE(display.screenshot(file));
    SDL_Surface* shot = IMG_Load(file.string().c_str());
    // Has to stop the test here, because the lines below read through the pointer.
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 540);
    EXPECT_EQ(shot->h, 960);
    // The surface returned by IMG_Load belongs to the caller, so it is freed here.
    SDL_FreeSurface(shot);
}

}  // namespace
}  // namespace engine
