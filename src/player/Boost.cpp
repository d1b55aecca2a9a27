/*
 * Runs a boost button from press to effect. A press opens the shop with a callback; when the boost
 * is obtained, the callback charges for it unless it was rewarded, shows the notice and applies
 * the effect. The check mark's active state doubles as the record that the button's boost is
 * already taken.
 */
#include "player/Boost.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "player/BoostHost.h"
#include "player/BoostShop.h"
#include "player/BoostVariables.h"
#include "player/InitScript.h"
#include "player/PlayerProfile.h"
#include "services/StatisticsManager.h"
#include "util/GameFlow.h"

namespace player {

using field::BoostType;

namespace {

BoostHost* host() { return BoostHost::Instance(); }

}  // namespace

// The check mark may be attached after the button was first enabled.
void Boost::start() { CheckBoost(); }

void Boost::onEnable() {
    // The mark is cleared first because CheckBoost only ever turns it on. A colour ball has no
    // flag in BoostVariables, so its mark does not come back here.
    DisableCheck();
    CheckBoost();
}

void Boost::onDisable() {
    if (BoostHost* h = host()) h->removeShotListener(throwListener_);
    throwListener_ = 0;
}

bool Boost::checked() const {
    const engine::GameObject* mark = check.get();
    return mark && mark->activeSelf();
}

void Boost::OnClickBoost() { SetBoost(boostType); }

bool Boost::fieldAllowsBoost() {
    BoostHost* h = host();
    // Outside a level there is no launcher to consult, so the press is allowed.
    if (!h || !h->levelInPlay()) return true;
    const util::GameState s = util::GameFlow::state();
    if (s != util::GameState::Playing && s != util::GameState::PlayMenu) return false;
    return !h->launcherBallHasPowerUp();
}

void Boost::SetBoost(BoostType type) {
    if (checked() || !fieldAllowsBoost()) return;
    BoostHost* h = host();
    BoostShop* shop = h ? h->boostShop() : nullptr;
    if (!shop) return;
    h->playClick();
    // The shop keeps the callback until the boost is obtained, and the button may be gone by then.
    // The handle then gives null, and nothing is charged or applied.
    engine::Handle<Boost> self(this);
    shop->SetBoost(type, [self, type](int price, bool rewarded) {
        Boost* button = self.get();
        if (!button) return;
        // A rewarded boost skips both the gems and the purchase event.
        if (!rewarded) button->BuyBoost(type, price);
        if (BoostHost* menus = host()) menus->showPurchased(type);
        button->SpendBoost(type);
    });
}

void Boost::BuyBoost(BoostType type, int price) {
    // Gems are spent before the event is sent, so the event carries the balance left after the
    // purchase.
    if (InitScript* profile = InitScript::Instance()) profile->SpendGems(price);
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
    // Level 1 is reported when no level has been chosen yet.
    const int level = engine::engine().prefs().getInt("OpenLevel", 1);
    services::StatisticsManager::Instance()->Send("gold_env", purchaseAction(type),
                                                  {std::to_string(level), std::to_string(PlayerProfile::current().Gems())});
}

void Boost::SpendBoost(BoostType type) {
    switch (type) {
        case BoostType::ExtraSwitchBallsBoost: BoostVariables::current().ExtraSwitchBallsBoost = true; break;
        case BoostType::ColorBallBoost:
            if (BoostHost* h = host()) h->boostLauncherBall(type);
            break;
        case BoostType::AimBoost:
            BoostVariables::current().AimBoost = true;
            if (BoostHost* h = host()) h->showAimBoost();
            break;
        default: break;
    }
    if (engine::GameObject* mark = check.get()) mark->setActive(true);
    // Only the colour ball's mark ends with a throw. The zero check keeps a second listener from
    // being added while one is held, as only one id is stored.
    if (type == BoostType::ColorBallBoost && throwListener_ == 0)
        if (BoostHost* h = host()) throwListener_ = h->addShotListener([this] { DisableCheck(); }, this);
}

void Boost::CheckBoost() {
    // Only the two boosts with a flag can be restored; a colour ball is never reported active
    // here.
    const bool active = (boostType == BoostType::ExtraSwitchBallsBoost && BoostVariables::current().ExtraSwitchBallsBoost) ||
                        (boostType == BoostType::AimBoost && BoostVariables::current().AimBoost);
    if (active)
        if (engine::GameObject* mark = check.get()) mark->setActive(true);
}

void Boost::DisableCheck() {
    if (engine::GameObject* mark = check.get()) mark->setActive(false);
    // When the throw itself calls this, the listener removes itself, so one purchase answers to
    // one throw.
    if (BoostHost* h = host()) h->removeShotListener(throwListener_);
    throwListener_ = 0;
}

}  // namespace player
