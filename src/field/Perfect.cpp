/*
 * Picks a picture from the effects' random source and starts the hide timer on each enable;
 * without an image component or with an empty list, only the timer runs.
 */
#include "field/Perfect.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Random.h"
#include "engine/World.h"

namespace field {

void Perfect::onEnable() {
    if (auto* image = getComponent<engine::Image>(); image && !images.empty()) {
        const int i = world().engine().effectsRandom().range(0, static_cast<int>(images.size()));
        image->setArt(images[static_cast<std::size_t>(i)]);
        image->setNativeSize();
    }
    startCoroutine(HideLater());
}

engine::Task Perfect::HideLater() {
    co_await engine::seconds(kShowSeconds);
    gameObject().setActive(false);
}

}  // namespace field
