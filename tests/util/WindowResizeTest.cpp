// A resized window, through the real display: the window's size-changed event reaches the display
// in the input phase, and before that frame is drawn the camera is fitted to the new ratio and the
// canvas lays out for the new size.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/Canvas.h"
#include "engine/Display.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "util/CameraSize.h"

namespace util {
namespace {

class WindowResizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DisplayConfig dc;
        dc.headless = false;  // a resizable window (offscreen under the tests' video driver)
        dc.width = 540;
        dc.height = 960;
        if (!display_.open(dc)) GTEST_SKIP() << "no window can be opened here";
        engine_ = std::make_unique<engine::Engine>();
        graphics_ = std::make_unique<engine::Graphics>(display_, engine_->resources());
        engine::Canvas::setGraphics(graphics_.get());
        display_.useCamera(&engine_->camera());
        engine_->world().registerScene("game", [this](engine::World& w) {
            engine_->camera().halfHeight = 6.83f;
            w.createObject("Main Camera")->addComponent<CameraSize>();
            canvas_ = engine::Canvas::create(w);
        });
        engine_->world().loadScene("game");
        engine_->world().applyPendingLoad();
    }
    void TearDown() override {
        engine::Canvas::setGraphics(nullptr);
        engine_.reset();
        graphics_.reset();
    }

    // One frame as the app runs it: the window's events, then the engine.
    void frame() {
        display_.pumpEvents(engine_->input());
        engine_->frame();
    }
    void resize(int w, int h) {
        SDL_SetWindowSize(SDL_RenderGetWindow(static_cast<SDL_Renderer*>(display_.nativeRenderer())), w, h);
        frame();
    }

    engine::Display display_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::Graphics> graphics_;
    engine::Canvas* canvas_ = nullptr;
};

TEST_F(WindowResizeTest, CameraAndCanvasFollowTheWindowInTheSameFrame) {
    frame();
    EXPECT_EQ(engine_->camera().halfHeight, 6.83f);
    resize(540, 1080);
    if (display_.height() != 1080) GTEST_SKIP() << "this video driver does not resize windows";
    EXPECT_EQ(engine_->camera().halfHeight, 7.68f);
    EXPECT_FLOAT_EQ(canvas_->size().y, 1920.0f * 1080.0f / 960.0f);
    resize(540, 1170);
    EXPECT_EQ(engine_->camera().halfHeight, 8.4f);
    resize(600, 960);
    EXPECT_EQ(engine_->camera().halfHeight, 6.83f) << "an unlisted ratio gives the scene's own size";
    EXPECT_FLOAT_EQ(canvas_->size().x, 1080.0f * 600.0f / 540.0f);
}

}  // namespace
}  // namespace util
