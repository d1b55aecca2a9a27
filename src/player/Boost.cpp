#include "player/Boost.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "field/Ball.h"
#include "field/Square.h"
#include "field/mainscript.h"
#include "flow/AnimationManager.h"
#include "flow/GameEvent.h"
#include "flow/MenuEconomy.h"
#include "flow/MenuManager.h"
#include "player/BoostShop.h"
#include "player/BoostVariables.h"

namespace player {

using field::BoostType;

namespace {

field::Ball* launcherBall() {
    field::mainscript* ms = field::mainscript::Instance();
    if (!ms || !ms->boxCatapult) return nullptr;
    const field::Square* catapult = ms->boxCatapult->getComponent<field::Square>();
    return catapult ? catapult->Busy() : nullptr;
}

}  // namespace

// The check mark may be attached after the button was first enabled.
void Boost::start() { CheckBoost(); }

void Boost::onEnable() {
    DisableCheck();
    CheckBoost();
}

void Boost::onDisable() {
    field::Ball::OnThrew().removeListener(throwListener_);
    throwListener_ = 0;
}

bool Boost::checked() const {
    const engine::GameObject* mark = check.get();
    return mark && mark->activeSelf();
}

void Boost::OnClickBoost() { SetBoost(boostType); }

bool Boost::fieldAllowsBoost() {
    if (!field::mainscript::Instance()) return true;
    const flow::GameState s = flow::GameEvent::GameStatus();
    if (s != flow::GameState::Playing && s != flow::GameState::PlayMenu) return false;
    const field::Ball* ball = launcherBall();
    return !ball || ball->PowerUp() == field::Powerups::NONE;
}

void Boost::SetBoost(BoostType type) {
    if (checked() || !fieldAllowsBoost()) return;
    flow::MenuManager* menus = flow::MenuManager::Instance();
    engine::GameObject* panel = menus ? menus->MenuBoostShop.get() : nullptr;
    BoostShop* shop = panel ? panel->getComponent<BoostShop>() : nullptr;
    if (!shop) return;
    flow::AnimationManager::playClick();
    engine::Handle<Boost> self(this);
    shop->SetBoost(type, [self, type](int price, bool rewarded) {
        Boost* button = self.get();
        if (!button) return;
        if (!rewarded) button->BuyBoost(type, price);
        if (flow::MenuManager* m = flow::MenuManager::Instance()) m->ShowPurchased(static_cast<int>(type));
        button->SpendBoost(type);
    });
}

void Boost::BuyBoost(BoostType type, int price) {
    flow::economy::spendGems(price);
    StatisticBuyBoost(type);
}

std::string_view Boost::purchaseAction(BoostType type) {
    switch (type) {
        case BoostType::ExtraSwitchBallsBoost: return "get_next_ball";
        case BoostType::ColorBallBoost: return "get_smart_ball";
        case BoostType::AimBoost: return "get_long_path";
        default: return "";
    }
}

void Boost::StatisticBuyBoost(BoostType type) {
    const int level = engine::engine().prefs().getInt("OpenLevel", 1);
    flow::economy::report("gold_env", purchaseAction(type), {level, flow::economy::gems()});
}

void Boost::SpendBoost(BoostType type) {
    switch (type) {
        case BoostType::ExtraSwitchBallsBoost: BoostVariables::current().ExtraSwitchBallsBoost = true; break;
        case BoostType::ColorBallBoost:
            if (field::Ball* ball = launcherBall()) ball->SetBoost(type);
            break;
        case BoostType::AimBoost:
            BoostVariables::current().AimBoost = true;
            if (field::mainscript* ms = field::mainscript::Instance(); ms && ms->boxCatapult)
                if (auto* catapult = ms->boxCatapult->getComponent<field::Square>()) catapult->CheckAimBoost();
            break;
        default: break;
    }
    if (engine::GameObject* mark = check.get()) mark->setActive(true);
    if (type == BoostType::ColorBallBoost && throwListener_ == 0)
        throwListener_ = field::Ball::OnThrew().addListener([this] { DisableCheck(); }, this);
}

void Boost::CheckBoost() {
    const bool active = (boostType == BoostType::ExtraSwitchBallsBoost && BoostVariables::current().ExtraSwitchBallsBoost) ||
                        (boostType == BoostType::AimBoost && BoostVariables::current().AimBoost);
    if (active)
        if (engine::GameObject* mark = check.get()) mark->setActive(true);
}

void Boost::DisableCheck() {
    if (engine::GameObject* mark = check.get()) mark->setActive(false);
    field::Ball::OnThrew().removeListener(throwListener_);
    throwListener_ = 0;
}

}  // namespace player
