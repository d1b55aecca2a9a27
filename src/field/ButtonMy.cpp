/*
 * Turns a fresh pointer press within the object's radius into a ball swap; update() filters the
 * pointer, while press() tests the game state itself, so direct callers are bound by it too.
 */
#include "field/ButtonMy.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "field/mainscript.h"
#include "util/GameFlow.h"

namespace field {

void ButtonMy::update() {
    const engine::Input& in = world().engine().input();
    if (!in.pointerPressedThisFrame() || in.isPointerOverInterface()) return;
    if (engine::distance(in.pointerPosition(), gameObject().position().xy()) > radius) return;
    press();
}

void ButtonMy::press() {
    if (util::GameFlow::state() != util::GameState::Playing) return;
    if (mainscript::Instance()) mainscript::Instance()->ChangeBoost();
}

}  // namespace field
