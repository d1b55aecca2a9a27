/*
 * Thin free functions between the menus and the player, settings and statistics code. Balances are
 * read from the current profile, while changes go through the InitScript instance and are dropped
 * silently when there is none, so a caller that must know whether a spend took place has to read
 * the balance again.
 */
#include "flow/MenuEconomy.h"

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "player/InitScript.h"
#include "player/PlayerProfile.h"
#include "player/LevelEditorBase.h"
#include "services/FirebaseManager.h"
#include "services/StatisticsManager.h"

namespace flow::economy {

namespace {

using player::InitScript;
using player::PlayerProfile;

// May be null: its three callers each bring their own default.
const player::LevelEditorBase* settings() { return player::LevelEditorBase::THIS(); }

}  // namespace

int gems() { return PlayerProfile::current().Gems(); }
int lives() { return PlayerProfile::current().Lifes(); }
int capOfLife() { return PlayerProfile::current().CapOfLife(); }

void spendGems(int n) {
    if (InitScript* p = InitScript::Instance()) p->SpendGems(n);
}
void spendLife(int n) {
    if (InitScript* p = InitScript::Instance()) p->SpendLife(n);
}
void restoreLifes() {
    if (InitScript* p = InitScript::Instance()) p->RestoreLifes();
}
void addLife(int n) {
    if (InitScript* p = InitScript::Instance()) p->AddLife(n);
}

int failedCost() { return settings() ? settings()->FailedCost : player::LevelEditorBase::kDefaultFiveBallPrice; }
int extraFailedMoves() { return settings() ? settings()->ExtraFailedMoves : 5; }
int costIfRefill() { return settings() ? settings()->CostIfRefill : 12; }
// Every boost costs the same: the remote configuration's current boost price.
int boostPrice() { return services::FirebaseManager::Instance()->propBallPrice; }

// Values travel as decimal text in the order given: {12, 3} is sent as "12", "3".
void report(std::string_view type, std::string_view action, std::initializer_list<int> values) {
    std::vector<std::string> ext;
    for (int v : values) ext.push_back(std::to_string(v));
    services::StatisticsManager::Instance()->Send(type, action, ext);
}

}  // namespace flow::economy
