#pragma once
// A boost button, on the map's level-start popup or in the game screen. Pressing it opens the boost
// shop for its boost; once the boost is obtained (bought with gems) the button shows its check
// mark, the obtained-boost notice opens and the boost goes to the field:
//   ExtraSwitchBallsBoost, AimBoost: a flag in BoostVariables for the rest of the level;
//   ColorBallBoost: the launcher ball becomes a colour ball; the mark goes with the next throw.
// In the game scene a press counts only while the state is Playing or PlayMenu and the launcher
// ball carries no power-up; a press while the mark shows is ignored.

#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "util/GameTypes.h"

namespace engine {
class GameObject;
}

namespace player {

class Boost : public engine::Component {
public:
    field::BoostType boostType = field::BoostType::AimBoost;
    engine::Handle<engine::GameObject> check;

    void OnClickBoost();
    void SetBoost(field::BoostType type);
    void BuyBoost(field::BoostType type, int price);
    void SpendBoost(field::BoostType type);
    void StatisticBuyBoost(field::BoostType type);
    void CheckBoost();
    void DisableCheck();

    bool checked() const;
    // The purchase event's action for a boost ("" for a type no button sells).
    static std::string_view purchaseAction(field::BoostType type);

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    // Whether the game scene lets a boost be bought now (always on the map).
    static bool fieldAllowsBoost();
    int throwListener_ = 0;
};

}  // namespace player
