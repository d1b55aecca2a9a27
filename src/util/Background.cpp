/*
 * Turns the level in play into an index and the index into an art name, then sets it on the
 * sprite, the image or both; a step without an answer leaves the art alone.
 */
#include "util/Background.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/SpriteRenderer.h"
#include "util/LevelInPlay.h"

namespace util {

int backgroundIndex(int level) {
    // Level 20 gives 0.99 and stays at 0, level 21 gives 1.04 and moves to 1; without the 0.01,
    // level 20 would already be 1.
    const float i = static_cast<float>(level) / 20.0f - 0.01f;
    return static_cast<int>(i);  // toward zero
}

std::optional<std::string> Background::pictureFor(int level) const {
    const int i = backgroundIndex(level);
    if (i < 0 || i >= static_cast<int>(pictures.size())) return std::nullopt;
    return pictures[static_cast<std::size_t>(i)];
}

void Background::onEnable() {
    const std::optional<int> level = LevelInPlay::current();
    if (!level) return;
    const std::optional<std::string> art = pictureFor(*level);
    if (!art) return;
    if (auto* sprite = gameObject().getComponent<engine::SpriteRenderer>()) sprite->setArt(*art);
    if (auto* image = gameObject().getComponent<engine::Image>()) image->setArt(*art);
}

}  // namespace util
