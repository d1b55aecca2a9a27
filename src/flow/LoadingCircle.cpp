/*
 * Turns the handle's rectangle, or its own object when the handle is empty: 200 over 0.02 s takes
 * 4 degrees off.
 */
#include "flow/LoadingCircle.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/UiRect.h"

namespace flow {

void LoadingCircle::update() {
    engine::UiRect* r = rectComponent.get();
    engine::GameObject& o = r ? r->gameObject() : gameObject();
    o.setLocalRotation(o.localRotation() - rotateSpeed * world().engine().unscaledDeltaTime());
}

}  // namespace flow
