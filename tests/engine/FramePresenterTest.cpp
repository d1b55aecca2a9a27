// Drawing only what changed: which regions a frame redraws given the pieces of the frame before,
// and, on pixels read back from a headless frame, that a picture built from partial redraws is
// the picture a whole redraw gives, and that a frame with nothing new draws nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/Display.h"
#include "engine/Drawable.h"
#include "engine/Engine.h"
#include "engine/FramePresenter.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/LineRenderer.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "support/HeadlessScreen.h"

namespace engine {
namespace {

constexpr int kW = 200, kH = 300;

FramePiece piece(std::uint64_t key, int x, int y, int w = 10, int h = 10) { return {key, x, y, x + w, y + h}; }

long long coveredArea(const std::vector<PixelRect>& regions) {
    long long a = 0;
    for (const PixelRect& r : regions) a += static_cast<long long>(r.w) * r.h;
    return a;
}

bool covers(const std::vector<PixelRect>& regions, int x, int y) {
    for (const PixelRect& r : regions)
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
    return false;
}

TEST(ChangedRegions, TableOfFramePairs) {
    const std::vector<FramePiece> base{piece(1, 0, 0, kW, kH), piece(2, 20, 20), piece(3, 150, 250)};
    struct Case {
        const char* name;
        std::vector<FramePiece> now;
        std::size_t regions;                          // how many regions come back
        std::vector<std::pair<int, int>> mustCover;   // points that must be redrawn
        std::vector<std::pair<int, int>> mustNotCover;
    };
    const std::vector<Case> cases = {
        {"the same frame redraws nothing", base, 0, {}, {{25, 25}, {155, 255}}},
        {"a piece that moved redraws where it was and where it is",
         {piece(1, 0, 0, kW, kH), piece(7, 24, 20), piece(3, 150, 250)}, 1, {{21, 25}, {33, 25}}, {{155, 255}}},
        {"a piece that went redraws where it was", {piece(1, 0, 0, kW, kH), piece(3, 150, 250)}, 1, {{25, 25}},
         {{155, 255}}},
        {"changes far apart stay apart",
         {piece(1, 0, 0, kW, kH), piece(4, 20, 20), piece(5, 150, 250)}, 2, {{25, 25}, {155, 255}}, {{100, 150}}},
        {"pieces trading places redraw everything",
         {piece(1, 0, 0, kW, kH), piece(3, 150, 250), piece(2, 20, 20)}, 1, {{0, 0}, {199, 299}}, {}},
        {"a piece off the screen redraws nothing",
         {piece(1, 0, 0, kW, kH), piece(2, 20, 20), piece(3, 150, 250), piece(6, 500, 500)}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        const auto regions = changedRegions(base, c.now, kW, kH);
        EXPECT_EQ(regions.size(), c.regions) << c.name;
        for (auto [x, y] : c.mustCover) EXPECT_TRUE(covers(regions, x, y)) << c.name << " at " << x << "," << y;
        for (auto [x, y] : c.mustNotCover) EXPECT_FALSE(covers(regions, x, y)) << c.name << " at " << x << "," << y;
    }
}

TEST(ChangedRegions, ManyChangesJoinIntoAtMostTheLimit) {
    std::vector<FramePiece> before, now;
    for (int i = 0; i < 12; ++i) {
        before.push_back(piece(100 + i, (i % 3) * 70, (i / 3) * 75));
        now.push_back(piece(200 + i, (i % 3) * 70, (i / 3) * 75));
    }
    const auto regions = changedRegions(before, now, kW, kH, 4);
    EXPECT_LE(regions.size(), 4u);
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(covers(regions, (i % 3) * 70 + 5, (i / 3) * 75 + 5)) << "piece " << i;
    EXPECT_LT(coveredArea(regions), static_cast<long long>(kW) * kH);
}

// A small scene that keeps moving: a ball sliding, one turning, one growing and fading, over a
// still background, all drawn through the presenter into a headless frame.
class PartialFrames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display_.open(DisplayConfig{.headless = true, .width = kW, .height = kH}));
        EngineConfig config;
        config.assetDir = GLIMMER_SOURCE_ASSETS;
        engine_ = std::make_unique<Engine>(config);
        display_.useCamera(&engine_->camera());
        g_ = std::make_unique<Graphics>(display_, engine_->resources());
        presenter_ = std::make_unique<FramePresenter>(display_, *g_, engine_->drawList());
        engine_->setRenderHook([this] { drew_ = presenter_->present(); });
        World& w = engine_->world();
        auto* bg = w.createObject("Background");
        bg->addComponent<SpriteRenderer>("bg_1", Vec2{8, 10})->setSortingLayer(kLayerBackground);
        slider_ = w.createObject("Slider");
        slider_->setLocalPosition({-2, 2, 0});
        slider_->addComponent<SpriteRenderer>("ball_red", Vec2{1, 1});
        turner_ = w.createObject("Turner");
        turner_->setLocalPosition({1, -1, 0});
        turner_->addComponent<SpriteRenderer>("animal_1", Vec2{1.5f, 1.5f});
        grower_ = w.createObject("Grower");
        grower_->setLocalPosition({0, -3, 0});
        grower_->addComponent<SpriteRenderer>("ball_blue", Vec2{0.5f, 0.5f});
    }
    void TearDown() override {
        presenter_.reset();
        g_.reset();
        engine_.reset();
    }

    std::filesystem::path shot(const std::string& name) {
        const auto file = std::filesystem::temp_directory_path() /
                          ("glimmer-partial-" + std::to_string(::getpid()) + "-" + name + ".png");
        EXPECT_TRUE(display_.screenshot(file));
        return file;
    }

    Display display_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Graphics> g_;
    std::unique_ptr<FramePresenter> presenter_;
    GameObject* slider_ = nullptr;
    GameObject* turner_ = nullptr;
    GameObject* grower_ = nullptr;
    bool drew_ = false;
};

TEST_F(PartialFrames, PartialRedrawsBuildTheSamePictureAsAWholeRedraw) {
    engine_->frame();  // the first frame is whole
    engine_->tweens().move(slider_, {2.5f, 2.3f, 0}, 1.0f);
    engine_->tweens().rotate(turner_, 170.0f, 1.0f);
    engine_->tweens().scale(grower_, {2.6f, 2.6f, 1}, 1.0f);
    long long partialPixels = 0;
    for (int checkpoint = 0; checkpoint < 4; ++checkpoint) {
        for (int i = 0; i < 13; ++i) {
            engine_->frame();
            EXPECT_TRUE(drew_) << "something moved in frame " << i;
            partialPixels += presenter_->lastPixelsDrawn();
        }
        const auto partial = shot("partial" + std::to_string(checkpoint));
        // The same recorded frame, drawn whole.
        display_.render([this] { g_->replay(); });
        const auto whole = shot("whole" + std::to_string(checkpoint));
        EXPECT_EQ(testsupport::differingPixels(partial, whole), 0) << "checkpoint " << checkpoint;
        std::filesystem::remove(partial);
        std::filesystem::remove(whole);
    }
    // The moving pieces cover a small part of the frame: partial redraws drew far less than whole ones.
    EXPECT_LT(partialPixels, 52LL * kW * kH / 2);
}

TEST_F(PartialFrames, AFrameWithNothingNewDrawsNothing) {
    engine_->runFrames(2);  // the second frame draws each picture from a texture of its exact size
    engine_->frame();
    EXPECT_FALSE(drew_);
    EXPECT_EQ(presenter_->lastPixelsDrawn(), 0);
    slider_->setLocalPosition({-1, 2, 0});
    engine_->frame();
    EXPECT_TRUE(drew_);
    EXPECT_GT(presenter_->lastPixelsDrawn(), 0);
    EXPECT_LT(presenter_->lastPixelsDrawn(), kW * kH / 4);
}

// A ribbon's triangles are kept from frame to frame; a new path or a moved view makes new ones,
// and the picture is the one a whole redraw gives.
TEST_F(PartialFrames, AKeptRibbonFollowsItsPathAndTheView) {
    auto* road = engine_->world().createObject("Road")->addComponent<LineRenderer>();
    road->setRibbon(true);
    road->setWidth(0.4f);
    road->setColor(Color::rgba(240, 220, 170));
    road->setPositions({{-3, -4}, {-1, 0}, {2, 3}});
    engine_->runFrames(2);
    engine_->frame();
    EXPECT_FALSE(drew_) << "an unchanged ribbon draws nothing";
    auto matchesWholeRedraw = [this](const std::string& name) {
        const auto partial = shot(name);
        display_.render([this] { g_->replay(); });
        const auto whole = shot(name + "-whole");
        const long long differing = testsupport::differingPixels(partial, whole);
        std::filesystem::remove(partial);
        std::filesystem::remove(whole);
        return differing == 0;
    };
    road->setPositions({{-3, -4}, {0, -1}, {2, 3}});
    engine_->frame();
    EXPECT_TRUE(drew_) << "a ribbon with a new path";
    EXPECT_TRUE(matchesWholeRedraw("ribbon-path"));
    engine_->camera().center = {0.5f, 0.25f};
    engine_->frame();
    EXPECT_TRUE(drew_) << "a ribbon under a moved view";
    EXPECT_TRUE(matchesWholeRedraw("ribbon-view"));
}

}  // namespace
}  // namespace engine
