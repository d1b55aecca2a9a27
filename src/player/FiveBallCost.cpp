/*
 * Writes the continue price into its own object's text label whenever it is enabled.
 */
#include "player/FiveBallCost.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Text.h"
#include "player/LevelEditorBase.h"

namespace player {

void FiveBallCost::onEnable() {
    const LevelEditorBase* settings = LevelEditorBase::THIS();
    // Without a settings object the default price is shown.
    const int fiveBallCost = settings ? settings->FailedCost : LevelEditorBase::kDefaultFiveBallPrice;
    if (auto* label = getComponent<engine::Text>()) label->setText(std::to_string(fiveBallCost));
}

}  // namespace player
