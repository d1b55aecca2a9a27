#pragma once
// A power-up lamp beside the launcher. It charges by 1/15 for every removed ball of its colour
// while the level is being played, glows once full, and a tap on a full lamp turns the ball
// waiting in the catapult into the lamp's power-up ball and empties the lamp. A lamp whose
// power-up the level does not offer hides itself. The charge lasts only for the level scene.
//
// Cycle: empty -> charging (fill below 1) -> full (glow shown, tap accepted) -> used (fill 0).

#include <array>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "field/GameTypes.h"

namespace engine {
class Animator;
class GameObject;
class Image;
}  // namespace engine

namespace field {

class Ball;

class Lamp final : public engine::Component {
public:
    // One removed ball of the lamp's colour; fifteen of them add up to exactly 1.0f.
    static constexpr float kFillStep = 0.06666667f;
    // The trigger of the lamp's animator: on filling up, and now and then while full.
    static constexpr std::string_view kPlayTrigger = "Play";
    // The scene object whose square holds the launcher ball.
    static constexpr std::string_view kCatapultName = "boxCatapult";

    engine::Handle<engine::Image> fillRect;  // its fill amount is the charge, 0..1
    ItemColor colorLamp{};                   // the colour that charges the lamp; 0 = none set
    Powerups powerup = Powerups::NONE;       // what the lamp gives
    engine::Handle<engine::GameObject> light;            // the glow, shown while full
    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::GameObject> lightningEffect;  // shown when the lamp is used
    engine::Handle<Ball> ball;               // the launcher ball at the last tap
    ItemColor clickedLampColor{};            // colorLamp at the last tap

    // The charge (0 without a fill image).
    float fill() const;
    bool full() const { return fill() == 1.0f; }

    // Listener of Ball::OnDestroy while enabled.
    void Fill(ItemColor color);
    // Bound to the lamp's button.
    void OnClick();
    // Gives the catapult ball the lamp's power-up and empties the lamp, if still allowed.
    void ApplyPower();
    // Reports a lamp use to the statistics server.
    void StatisticClickSuperBall(ItemColor itemColor);

    // The statistics action of a lamp use by colour ("click_red_super_ball"; empty for the
    // colours that have none).
    static std::string_view superBallAction(ItemColor color);
    // Whether a level with these offer flags (FIRE, GROW, WATER, TRIPLE) offers `p`.
    static bool offered(Powerups p, const std::array<int, 4>& flags);

protected:
    void onEnable() override;
    void onDisable() override;
    // Starts empty, glow and lightning hidden.
    void start() override;
    // Hides the lamp when its power-up is not offered; a full lamp replays its trigger now and then.
    void update() override;

private:
    void setFill(float value);
    engine::Task ResetFillPosition();

    int listener_ = 0;
};

}  // namespace field
