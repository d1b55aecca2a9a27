#include "util/CameraSize.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace util {

namespace {

struct SizeRow {
    float ratio;
    float map;
    std::optional<float> game;
};

// Sizes at which the map's columns and the field's eleven ball columns fill the screen's width.
constexpr std::array<SizeRow, 9> kSizes{{
    {1.25f, 9.5f, std::nullopt},
    {1.33f, 10.16f, std::nullopt},
    {1.5f, 11.46f, std::nullopt},
    {1.6f, 12.23f, std::nullopt},
    {1.67f, 12.68f, std::nullopt},
    {1.78f, 13.6f, std::nullopt},
    {2.0f, 15.22f, 7.68f},
    {2.06f, 15.7f, 8.0f},
    {2.17f, 16.45f, 8.4f},
}};

const SizeRow* rowFor(float ratio) {
    for (const SizeRow& row : kSizes)
        if (row.ratio == ratio) return &row;
    return nullptr;
}

// The screen size a test put in place of the display's, kept in the running engine's registry.
struct ScreenOverride {
    std::optional<engine::Vec2> size;
};

}  // namespace

float screenRatio(float width, float height) {
    if (width <= 0) return 0;
    const float r = height / width;
    // nearbyint rounds halves to even in the default rounding mode.
    const double rounded = std::nearbyint(static_cast<double>(r) * 100.0) / 100.0;
    return static_cast<float>(rounded);
}

std::optional<float> mapCameraSize(float ratio) {
    const SizeRow* row = rowFor(ratio);
    return row ? std::optional<float>(row->map) : std::nullopt;
}

std::optional<float> gameCameraSize(float ratio) {
    const SizeRow* row = rowFor(ratio);
    return row ? row->game : std::nullopt;
}

std::optional<float> cameraSizeFor(std::string_view scene, float width, float height) {
    const float r = screenRatio(width, height);
    if (scene == "map") return mapCameraSize(r);
    if (scene == "game") return gameCameraSize(r);
    return std::nullopt;
}

engine::Vec2 CameraSize::screenSize() {
    const ScreenOverride* screen = engine::registered<ScreenOverride>();
    return screen && screen->size ? *screen->size : engine::Canvas::screenSize();
}

void CameraSize::overrideScreenSize(std::optional<engine::Vec2> size) {
    engine::engine().registry().ownOnce<ScreenOverride>([] { return std::make_unique<ScreenOverride>(); }).size = size;
}

void CameraSize::awake() {
    sceneSize_ = engine::engine().camera().halfHeight;
    Fit();
}

void CameraSize::update() {
    const engine::Vec2 screen = screenSize();
    if (screen.x != fittedFor_.x || screen.y != fittedFor_.y) Fit();
}

void CameraSize::Fit() {
    const engine::Vec2 screen = screenSize();
    fittedFor_ = screen;
    const std::string& scene = world().sceneName();
    if (scene != "map" && scene != "game") return;
    // A ratio the table does not list goes back to the scene's own size (after a resize from a
    // listed ratio it must not keep the listed one).
    const float size = cameraSizeFor(scene, screen.x, screen.y).value_or(sceneSize_);
    engine::engine().camera().halfHeight = size;
    char line[96];
    std::snprintf(line, sizeof line, "camera size %.2f for a %dx%d screen", static_cast<double>(size),
                  static_cast<int>(screen.x), static_cast<int>(screen.y));
    engine::Log::info(line);
}

}  // namespace util
