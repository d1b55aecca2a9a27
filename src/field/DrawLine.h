#pragma once
// The aim line: while the pointer is held above the fire line, a dotted line runs from the
// catapult toward it, up to the first field ball, side wall or top edge it meets, with a short
// reflected segment after a side wall. Working out the line also decides, for every shot index,
// which field ball the shot will reach, whether it bounces off a wall, where it meets the wall and,
// when it reaches the top edge unobstructed, which free cell it will take; the launch reads these
// from the controller.
//
// Each shot index (0 for an ordinary shot, 1 and 2 for the side shots of a triple ball) draws its
// two segments with a dotted line renderer each.

#include <array>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Graphics.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Registry.h"

namespace engine {
class LineRenderer;
struct RaycastHit;
}

namespace field {

class DrawLine : public engine::Component {
public:
    static constexpr int kBorderLayer = 8;  // "Border": the walls and the top edge
    static constexpr int kFirstDots = 17;   // dots of the first segment, 1 / 1.5 apart
    static constexpr int kSecondDots = 25;  // dots of the reflected segment, 0.5 apart
    static constexpr int kPlainAimPoints = 3;
    static constexpr float kFirstSpacing = 1.0f / 1.5f;
    static constexpr float kSecondSpacing = 0.5f;
    static constexpr float kSideShotOffset = 1.5f;

    // The scene's aim line (the registry's), or nullptr.
    static DrawLine* Instance();

    // w0: the launcher, w1: end of the first segment, w2: end of the second.
    std::array<engine::Vec2, 3> waypoints{};

    bool draw = false;
    float addAngle = 185;
    engine::Color col = engine::kWhite;
    engine::Vec3 lastMousePos{};
    bool startAnim = false;
    // The two segments of each shot index.
    std::array<engine::Handle<engine::LineRenderer>, 3> pointers;
    std::array<engine::Handle<engine::LineRenderer>, 3> pointers2;

    // The end of the reflected segment after a wall hit at p, for a line from w0; measured from the
    // origin (a point 100 units out along the reflected direction).
    static engine::Vec2 reflectedEnd(engine::Vec2 w0, engine::Vec2 p, float addAngle);

    void Draw(std::array<engine::Vec2, 3>& waypoints_, int num);
    void GeneratePositionsPoints(const std::array<engine::Vec2, 3>& w, int num);
    void GeneratePoints(int num);
    void HidePoints(int num);
    void HideAllPoints();
    int GetAimPoints() const;
    // Reserves for shot `num` the first free cell on the line from firstPos to endPos.
    void GetReversSquare(engine::Vec2 firstPos, engine::Vec2 endPos, int num);
    // The glow of the dots, also shown while the aim boost is active.
    void EnableBoostLight();
    bool boostLight() const { return boostLight_; }

    // Whether shot `num`'s dots are shown.
    bool shown(int num) const;
    // The direction the line of shot `num` left the last wall in (zero when it met no side wall).
    engine::Vec2 reflectedDirection(int num) const { return reflected_[static_cast<std::size_t>(num)]; }
    // How many dots the reflected segment of shot `num` shows (0 when hidden).
    int bounceDots(int num) const { return bounceDots_[static_cast<std::size_t>(num)]; }
    // Whether the dots glow.
    bool dotsGlow() const;
    // The path the dots of the reflected segment of shot `num` run along (empty when hidden).
    std::vector<engine::Vec2> bouncePath(int num) const;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void wallHit(std::array<engine::Vec2, 3>& w, int num, const engine::RaycastHit& hit);
    std::optional<engine::Registry::Entry<DrawLine>> instanceEntry_;
    bool boostLight_ = false;
    std::array<engine::Vec2, 3> reflected_{};
    std::array<int, 3> bounceDots_{};
};

}  // namespace field
