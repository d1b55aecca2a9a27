/*
 * Charges a lamp from removed balls and spends the charge on the ball in the catapult. While the
 * lamp is enabled, Ball::OnDestroy() calls Fill(), which raises the fill image's amount; that
 * amount is the only record of the charge. OnClick() notes the ball and colour in fields, starts
 * the effects and then calls ApplyPower(), which checks those fields, passes the power-up to
 * mainscript and empties the lamp.
 */
#include "field/Lamp.h"

#include <string>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/LevelData.h"
#include "field/Square.h"
#include "field/mainscript.h"
#include "util/GameFlow.h"
#include "util/GameSounds.h"
#include "services/StatisticConstant.h"
#include "services/StatisticsManager.h"

namespace field {

namespace {

// The ball waiting in the catapult, or nullptr.
Ball* catapultBall(const engine::World& world) {
    const engine::GameObject* box = world.find(Lamp::kCatapultName);
    const Square* sq = box ? box->getComponent<Square>() : nullptr;
    return sq ? sq->Busy() : nullptr;
}

}  // namespace

float Lamp::fill() const {
    const engine::Image* image = fillRect.get();
    return image ? image->fillAmount() : 0.0f;
}

void Lamp::setFill(float value) {
    if (engine::Image* image = fillRect.get()) image->setFillAmount(value);
}

std::string_view Lamp::superBallAction(ItemColor color) {
    switch (color) {
        case ItemColor::BLUE: return "click_blue_super_ball";
        case ItemColor::GREEN: return "click_green_super_ball";
        case ItemColor::RED: return "click_red_super_ball";
        case ItemColor::YELLOW: return "click_yellow_super_ball";
        default: return "";
    }
}

bool Lamp::offered(Powerups p, const std::array<int, 4>& flags) {
    // The flags start at the enum value 1, so value 1 reads flags[0]. Value 0 gives index -1 and
    // counts as not offered.
    const int index = static_cast<int>(p) - 1;
    if (index < 0 || index >= static_cast<int>(flags.size())) return false;
    return flags[static_cast<std::size_t>(index)] != 0;
}

void Lamp::onEnable() {
    // The id is kept because onDisable() needs it to remove this listener; without that the
    // callback would still hold `this`.
    listener_ = Ball::OnDestroy().addListener([this](ItemColor c) { Fill(c); }, this);
}

void Lamp::onDisable() { Ball::OnDestroy().removeListener(listener_); }

void Lamp::start() {
    setFill(0);
    if (engine::GameObject* o = light.get()) o->setActive(false);
    if (engine::GameObject* o = lightningEffect.get()) o->setActive(false);
    if (colorLamp == ItemColor{}) engine::Log::error("lamp's color not defined");
}

void Lamp::update() {
    // Checked on each update, so the lamp follows the flags of whatever level settings are
    // current.
    if (!offered(powerup, LevelData::Settings().powerups)) {
        gameObject().setActive(false);
        return;
    }
    // A purely visual draw: it comes from the effects' generator, so that how long a lamp stays
    // full never changes what the game draws.
    if (full() && world().engine().effectsRandom().range(0, 100) == 1)
        if (engine::Animator* a = anim.get()) a->setTrigger(kPlayTrigger);
}

void Lamp::Fill(ItemColor color) {
    // A full lamp takes no more: full() tests for equality with 1.0f, so a larger amount would not
    // count as full.
    if (color != colorLamp || fill() >= 1.0f) return;
    const util::GameState s = util::GameFlow::state();
    if (s != util::GameState::Playing && s != util::GameState::BlockedGame) return;
    setFill(fill() + kFillStep);
    // Passed only by the ball that completes the charge, so the sound and glow start once per
    // charge.
    if (!full()) return;
    if (util::GameSounds* sounds = util::GameSounds::Instance()) sounds->playClip("powerup_fill");
    if (engine::Animator* a = anim.get()) a->setTrigger(kPlayTrigger);
    if (engine::GameObject* o = light.get()) o->setActive(true);
}

void Lamp::OnClick() {
    Ball* b = catapultBall(world());
    // Stored before the checks, so a refused tap also replaces the ball and colour of the tap
    // before it.
    ball = b;
    clickedLampColor = colorLamp;
    if (!b || !full() || util::GameFlow::state() != util::GameState::Playing) return;
    // A ball that already has a power-up, or a launching ball with a colour boost, refuses the tap
    // and the lamp keeps its charge.
    if (b->powerUp != Powerups::NONE) return;
    const mainscript* ms = mainscript::Instance();
    if (ms && ms->lauchingBall && ms->lauchingBall->colorBoost) return;

    if (engine::GameObject* o = light.get()) o->setActive(false);
    if (util::GameSounds* sounds = util::GameSounds::Instance()) sounds->playRandomClipOf("powerup_click");
    if (engine::GameObject* o = lightningEffect.get()) o->setActive(true);
    startCoroutine(ResetFillPosition());
    ApplyPower();
    StatisticClickSuperBall(clickedLampColor);
}

// Moves the fill image's object back to its local origin after 1.5 seconds. The charge itself is
// not touched here; ApplyPower() clears it.
engine::Task Lamp::ResetFillPosition() {
    co_await engine::seconds(1.5f);
    if (engine::Image* image = fillRect.get()) image->gameObject().setLocalPosition({0, 0, 0});
}

void Lamp::ApplyPower() {
    // Relies on what OnClick() stored: without a ball from a tap, or with a changed lamp colour,
    // nothing is given and the charge stays.
    if (!ball || !full() || colorLamp != clickedLampColor) return;
    if (mainscript* ms = mainscript::Instance()) ms->SetPower(powerup);
    setFill(0);
}

void Lamp::StatisticClickSuperBall(ItemColor itemColor) {
    const int level = world().engine().prefs().getInt("OpenLevel", 1);
    services::StatisticsManager::Instance()->Send(services::StatisticConstant::MainFuncEnv::TYPE,
                                                  superBallAction(itemColor), {std::to_string(level)});
}

}  // namespace field
