/*
 * Fills the notice's picture and caption from two parallel lists, by the index that indexFor
 * gives.
 */
#include "flow/PurchasedMenu.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"

namespace flow {

void PurchasedMenu::SetIconSprite(int boost) {
    const auto index = static_cast<std::size_t>(indexFor(boost));
    // Picture and caption are checked apart, so a short list leaves only its own part unchanged.
    if (engine::Image* img = icon.get(); img && index < sprites.size()) {
        img->setArt(sprites[index]);
        img->setNativeSize();
        img->gameObject().setLocalScale({2, 2, 1});
    }
    if (engine::Text* t = text.get(); t && index < strings.size()) t->setText(strings[index]);
}

}  // namespace flow
