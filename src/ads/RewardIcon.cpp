/*
 * Fills picture and text from two parallel lists; an index outside either one leaves both
 * unchanged.
 */
#include "ads/RewardIcon.h"

#include "engine/Image.h"
#include "engine/Text.h"

namespace ads {

void RewardIcon::SetIconSprite(int i) {
    const auto at = static_cast<std::size_t>(i);
    if (i < 0 || at >= sprites.size() || at >= strings.size()) return;
    if (icon) icon->setArt(sprites[at]);
    if (text) text->setText(strings[at]);
}

}  // namespace ads
