// The art cache: a picture comes back exactly as stored, under its own key only, and a changed
// file is a miss; drawn through Graphics, a picture from the cache has the rasterised pixels.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "engine/ArtCache.h"
#include "engine/Display.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "support/HeadlessScreen.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class ArtCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("glimmer-art-cache-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        art_ = dir_ / "picture.svg";
        std::ofstream(art_) << "<svg/>";
    }
    void TearDown() override { fs::remove_all(dir_); }

    static CachedPicture picture() {
        CachedPicture p{3, 2, false, {0xFF000000u, 0x80FF0000u, 0x00000000u, 0x12345678u, 0xFFFFFFFFu, 0x7F00FF00u}};
        return p;
    }

    fs::path dir_, art_;
};

TEST_F(ArtCacheTest, APictureComesBackUnderItsOwnKeyOnly) {
    const ArtCache cache(dir_ / "cache", "1.0");
    cache.store(art_, 3, 2, 1, picture());
    const auto back = cache.load(art_, 3, 2, 1);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_FALSE(back->opaque);
    EXPECT_EQ(back->pixels, picture().pixels);
    struct Miss {
        const char* what;
        std::optional<CachedPicture> got;
    };
    const Miss misses[] = {
        {"another size", cache.load(art_, 4, 2, 1)},
        {"another fitting", cache.load(art_, 3, 2, 0)},
        {"another version", ArtCache(dir_ / "cache", "1.1").load(art_, 3, 2, 1)},
        {"a cache that keeps nothing", ArtCache().load(art_, 3, 2, 1)},
    };
    for (const Miss& m : misses) EXPECT_FALSE(m.got.has_value()) << m.what;
}

TEST_F(ArtCacheTest, AChangedFileIsAMiss) {
    const ArtCache cache(dir_ / "cache", "1.0");
    cache.store(art_, 3, 2, 1, picture());
    std::ofstream(art_) << "<svg width='2'/>";
    fs::last_write_time(art_, fs::last_write_time(art_) + std::chrono::seconds(2));
    EXPECT_FALSE(cache.load(art_, 3, 2, 1).has_value());
}

TEST_F(ArtCacheTest, ADamagedEntryIsAMiss) {
    const ArtCache cache(dir_ / "cache", "1.0");
    cache.store(art_, 3, 2, 1, picture());
    for (const auto& entry : fs::directory_iterator(dir_ / "cache")) fs::resize_file(entry.path(), 40);
    EXPECT_FALSE(cache.load(art_, 3, 2, 1).has_value());
}

// Entries are written off the frame's thread, in the order given; a flush, or the writer's end,
// waits for all of them.
TEST_F(ArtCacheTest, TheWriterKeepsEveryEntryInOrderBeforeItEnds) {
    const ArtCache cache(dir_ / "cache", "1.0");
    std::vector<int> order;
    {
        ArtCacheWriter writer;
        for (int i = 0; i < 3; ++i)
            writer.post([&order, &cache, this, i] {
                CachedPicture p = picture();
                p.pixels[0] = static_cast<std::uint32_t>(i);
                cache.store(art_, 3, 2, i, p);
                order.push_back(i);
            });
        writer.flush();
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
        writer.post([&cache, this] { cache.store(art_, 4, 4, 0, CachedPicture{1, 1, true, {7u}}); });
    }
    for (int i = 0; i < 3; ++i) {
        auto got = cache.load(art_, 3, 2, i);
        ASSERT_TRUE(got) << i;
        EXPECT_EQ(got->pixels[0], static_cast<std::uint32_t>(i));
    }
    ASSERT_TRUE(cache.load(art_, 4, 4, 0)) << "the writer's end waits for what was posted";
}

// The same sprites drawn with no cache, with an empty one (which fills it) and from the filled one.
TEST_F(ArtCacheTest, PicturesFromTheCacheDrawTheRasterisedPixels) {
    const ArtCache cache(dir_ / "art", "test");
    std::vector<fs::path> shots;
    std::size_t rasterisedFromFilledCache = 99;
    for (int run = 0; run < 3; ++run) {
        testsupport::HeadlessScreen screen;
        ASSERT_TRUE(screen.open());
        if (run > 0) screen.graphics->setArtCache(cache);
        World& w = screen.engine->world();
        w.createObject("Background")->addComponent<SpriteRenderer>("bg_1", Vec2{6, 10});
        w.createObject("Ball")->addComponent<SpriteRenderer>("ball_red", Vec2{1.3f, 1.3f});
        screen.engine->runFrames(2);
        shots.push_back(dir_ / ("shot" + std::to_string(run) + ".png"));
        ASSERT_TRUE(screen.display.screenshot(shots.back()));
        if (run == 2) rasterisedFromFilledCache = screen.graphics->rasterisations();
    }
    EXPECT_EQ(testsupport::differingPixels(shots[0], shots[1]), 0);
    EXPECT_EQ(testsupport::differingPixels(shots[0], shots[2]), 0);
    EXPECT_EQ(rasterisedFromFilledCache, 0u);
}

// A picture a little short of the shape it is drawn at is rasterised once, to cover that shape
// (its file says how it is short), not first to fit and then again.
TEST_F(ArtCacheTest, APictureALittleShortOfItsSizeIsRasterisedOnce) {
    const fs::path assets = dir_ / "assets";
    fs::create_directories(assets / "art");
    std::ofstream(assets / "art" / "strip.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="98" viewBox="0 0 100 98">)"
        << R"(<rect width="100" height="98" fill="#ff0000"/></svg>)";
    testsupport::HeadlessScreen screen;
    EngineConfig config;
    config.assetDir = assets;
    ASSERT_TRUE(screen.open(config));
    // 400 pixels square: large enough to be rasterised at its exact size at once.
    const float side = 400.0f / screen.graphics->pixelsPerUnit();
    screen.engine->world().createObject("Strip")->addComponent<SpriteRenderer>("strip", Vec2{side, side});
    screen.engine->runFrames(2);
    EXPECT_EQ(screen.graphics->rasterisations(), 1u);
    const fs::path shot = dir_ / "strip.png";
    ASSERT_TRUE(screen.display.screenshot(shot));
    SDL_Surface* image = IMG_Load(shot.string().c_str());
    ASSERT_NE(image, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(image);
    ASSERT_NE(rgba, nullptr);
    // The square is red to its top and bottom rows, centred in the screen.
    auto at = [rgba](int x, int y) { return static_cast<const Uint32*>(rgba->pixels)[y * rgba->pitch / 4 + x]; };
    const int cx = testsupport::HeadlessScreen::kWidth / 2, cy = testsupport::HeadlessScreen::kHeight / 2;
    EXPECT_EQ(at(cx, cy - 198), 0xFFFF0000u);
    EXPECT_EQ(at(cx, cy + 198), 0xFFFF0000u);
    SDL_FreeSurface(rgba);
}

}  // namespace
}  // namespace engine
