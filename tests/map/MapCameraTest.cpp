// The map camera: held inside its bounds, following a drag, gliding on, and ignoring drags over
// the user interface.

#include "map/MapCamera.h"

#include <gtest/gtest.h>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace map {
namespace {

using engine::Vec2;

TEST(MapCameraTest, BoundsKeepTheViewInsideAndTheUpperLimitWinsWhenTooNarrow) {
    const WorldBounds b{{-4, -7}, {4, 34}};
    struct Case {
        Vec2 p;
        float hw, hh;
        Vec2 expected;
    };
    const Case cases[] = {
        {{0, -20}, 3.84f, 6.83f, {0, -0.17f}},      // below: the bottom edge stops it
        {{0, 50}, 3.84f, 6.83f, {0, 27.17f}},       // above
        {{2, 10}, 3.84f, 6.83f, {0.16f, 10}},       // to the side
        {{-3, 10}, 6.0f, 6.83f, {-2.0f, 10}},       // view wider than the bounds: max x - half width
    };
    for (const Case& c : cases) {
        const Vec2 got = applyBounds(c.p, b, c.hw, c.hh);
        EXPECT_NEAR(got.x, c.expected.x, 1e-4f) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(got.y, c.expected.y, 1e-4f) << c.p.x << "," << c.p.y;
    }
}

struct CameraRig {
    engine::Engine eng;
    MapCamera* camera = nullptr;
    CameraRig() {
        eng.camera().halfHeight = 6.83f;
        camera = eng.world().createObject("Main Camera")->addComponent<MapCamera>();
        camera->Bounds = {{-3.84f, -6.83f}, {3.84f, 34.15f}};
        eng.runFrames(1);
    }
};

TEST(MapCameraTest, ADragMovesTheMapWithTheFingerAndItGlidesOnWithinBounds) {
    CameraRig r;
    EXPECT_NEAR(r.eng.camera().center.y, 0, 1e-4f);
    auto& in = r.eng.input();
    in.pointerDown({0, 0});
    r.eng.runFrames(1);
    for (int i = 1; i <= 10; ++i) {  // the finger goes down the screen: the map scrolls up
        in.pointerMove({0, -0.3f * static_cast<float>(i) + r.eng.camera().center.y * 0});
        r.eng.runFrames(1);
    }
    const float afterDrag = r.eng.camera().center.y;
    EXPECT_GT(afterDrag, 0.5f);
    in.pointerUp();
    r.eng.runFrames(30);
    EXPECT_GT(r.eng.camera().center.y, afterDrag);  // the glide carries on
    const float rested = r.eng.camera().center.y;
    r.eng.runFrames(30);
    EXPECT_NEAR(r.eng.camera().center.y, rested, 1e-3f);  // and stops

    // A long fling far past the top stays inside the bounds every frame.
    for (int k = 0; k < 30; ++k) {
        in.pointerDown({0, 0});
        r.eng.runFrames(1);
        in.pointerMove({0, -5});
        r.eng.runFrames(1);
        in.pointerUp();
        r.eng.runFrames(1);
        EXPECT_LE(r.eng.camera().center.y, 34.15f - 6.83f + 1e-3f);
    }
    EXPECT_NEAR(r.eng.camera().center.y, 34.15f - 6.83f, 1e-3f);
}

TEST(MapCameraTest, DragsOverTheInterfaceMoveNothing) {
    CameraRig r;
    r.eng.input().setOverInterfaceTest([](Vec2) { return true; });
    auto& in = r.eng.input();
    in.pointerDown({0, 0});
    r.eng.runFrames(1);
    for (int i = 1; i <= 10; ++i) {
        in.pointerMove({0.1f * static_cast<float>(i), -0.3f * static_cast<float>(i)});
        r.eng.runFrames(1);
    }
    in.pointerUp();
    r.eng.runFrames(20);
    EXPECT_NEAR(r.eng.camera().center.y, 0, 1e-4f);
    EXPECT_NEAR(r.eng.camera().center.x, 0, 0.01f);  // the view is a hair wider than the bounds
}

TEST(MapCameraTest, SetPositionAppliesTheBounds) {
    CameraRig r;
    r.camera->SetPosition({10, -40});
    EXPECT_NEAR(r.eng.camera().center.x, 0, 0.2f);  // the view is about as wide as the bounds
    EXPECT_NEAR(r.eng.camera().center.y, 0, 1e-4f);
}

}  // namespace
}  // namespace map
