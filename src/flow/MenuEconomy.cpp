#include "flow/MenuEconomy.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "player/InitScript.h"
#include "player/LevelEditorBase.h"

namespace flow::economy {

namespace {

using player::InitScript;

const player::LevelEditorBase* settings() { return player::LevelEditorBase::THIS.get(); }

}  // namespace

int gems() { return InitScript::Gems; }
int lives() { return InitScript::Lifes; }
int capOfLife() { return InitScript::CapOfLife; }

void spendGems(int n) {
    if (InitScript* p = InitScript::Instance) p->SpendGems(n);
}
void spendLife(int n) {
    if (InitScript* p = InitScript::Instance) p->SpendLife(n);
}
void restoreLifes() {
    if (InitScript* p = InitScript::Instance) p->RestoreLifes();
}
void addLife(int n) {
    if (InitScript* p = InitScript::Instance) p->AddLife(n);
}

int failedCost() { return settings() ? settings()->FailedCost : player::LevelEditorBase::kDefaultFiveBallPrice; }
int extraFailedMoves() { return settings() ? settings()->ExtraFailedMoves : 5; }
int costIfRefill() { return settings() ? settings()->CostIfRefill : 12; }
// Every boost costs the same; the remote configuration may change it once it is part of the game.
int boostPrice() { return 6; }

void report(std::string_view type, std::string_view action, std::initializer_list<int> values) {
    // The statistics beacon is not part of the game yet: the event goes to the log.
    std::string line = "event " + std::string(type) + " " + std::string(action);
    for (int v : values) line += " " + std::to_string(v);
    engine::Log::info(line);
}

}  // namespace flow::economy
