// Toasts: shown one at a time for the long duration, in the order asked for, on the real clock,
// kept across scene changes.

#include <gtest/gtest.h>

#include <SDL_image.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "services/ToastUtil.h"
#include "support/HeadlessScreen.h"

namespace services {
namespace {

TEST(ToastTest, ToastsShowInTurnForTheLongDuration) {
    engine::Engine eng;
    eng.world().registerScene("other", [](engine::World&) {});
    ToastUtil& toast = ToastUtil::Instance();
    EXPECT_TRUE(toast.toasts().empty());
    toast.showToast("Shared!");
    toast.showToast("Request sent");
    EXPECT_EQ(toast.toasts(), (std::vector<std::string>{"Shared!", "Request sent"}));
    engine::GameObject* text = eng.world().find("ToastText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getComponent<engine::Text>()->text(), "Shared!");
    eng.world().loadScene("other");
    eng.setTimeScale(0);  // a paused game still clears its toasts
    eng.runFrames(209);   // 3.48 s
    EXPECT_EQ(toast.toasts().size(), 2u);
    eng.runFrames(2);
    EXPECT_EQ(toast.toasts(), (std::vector<std::string>{"Request sent"}));
    EXPECT_EQ(eng.world().find("ToastText")->getComponent<engine::Text>()->text(), "Request sent");
    eng.runFrames(211);
    EXPECT_TRUE(toast.toasts().empty());
    EXPECT_EQ(eng.world().find("ToastBox"), nullptr);  // hidden
}

// The toast is really drawn: a dark box with light text near the bottom of the screen, over the
// game, gone again once its time is up. GLIMMER_TOAST_PNG keeps the frame for a look.
TEST(ToastTest, ToastIsDrawnNearTheBottomOfTheScreen) {
    testsupport::HeadlessScreen screen;
    if (!screen.open()) GTEST_SKIP() << "no offscreen video";
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const auto shot = [&](const char* name) {
        screen.engine->frame();
        const std::filesystem::path file = dir / (std::to_string(::getpid()) + name);
        EXPECT_TRUE(screen.display.screenshot(file));
        return file;
    };
    const auto before = shot("-before.png");
    ToastUtil::Instance().showToast("Shared with your friends!");
    screen.engine->runFrames(30);
    const auto during = shot("-during.png");
    if (const char* keep = std::getenv("GLIMMER_TOAST_PNG")) std::filesystem::copy_file(during, keep, std::filesystem::copy_options::overwrite_existing);
    screen.engine->runFrames(220);
    const auto after = shot("-after.png");
    EXPECT_GT(testsupport::differingPixels(before, during), 20000);
    EXPECT_EQ(testsupport::differingPixels(before, after), 0);
    // The box sits in the lower part: the upper half did not change.
    SDL_Surface* a = IMG_Load(before.c_str());
    SDL_Surface* b = IMG_Load(during.c_str());
    ASSERT_TRUE(a && b);
    SDL_Rect top{0, 0, a->w, a->h / 2};
    SDL_Surface* ta = SDL_CreateRGBSurfaceWithFormat(0, top.w, top.h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* tb = SDL_CreateRGBSurfaceWithFormat(0, top.w, top.h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_BlitSurface(a, &top, ta, nullptr);
    SDL_BlitSurface(b, &top, tb, nullptr);
    EXPECT_EQ(std::memcmp(ta->pixels, tb->pixels, static_cast<std::size_t>(ta->pitch) * static_cast<std::size_t>(ta->h)), 0);
    for (SDL_Surface* s : {a, b, ta, tb}) SDL_FreeSurface(s);
    for (const auto& f : {before, during, after}) std::filesystem::remove(f);
}

}  // namespace
}  // namespace services
