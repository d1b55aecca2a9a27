/*
 * Turns key presses into presses of the scene's own buttons, found by name, so a key runs the same
 * action as a tap. The ball swap alone skips the buttons and calls the field controller directly.
 */
#include "content/PlayKeys.h"

#include "content/GameScene.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Pressable.h"
#include "engine/World.h"
#include "field/mainscript.h"

namespace content {

namespace {

bool anyPressed(const engine::Input& in, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (in.keyPressedThisFrame(k)) return true;
    return false;
}

}  // namespace

bool PlayKeys::pressButton(const char* name) {
    engine::GameObject* o = world().find(name);
    auto* p = o ? o->getComponent<engine::Pressable>() : nullptr;
    // A missing, hidden or disabled button ignores its key, just as it would ignore a tap.
    if (!p || !p->isActiveAndEnabled() || !p->interactable()) return false;
    p->press();
    return true;
}

void PlayKeys::update() {
    if (!keysAim(world())) return;
    const engine::Input& in = world().engine().input();
    if (anyPressed(in, {"p", "pad_start"})) {
        pressButton("Pause");
        // Pausing ends the frame's key handling, so a lamp or swap key pressed together with it
        // does nothing.
        return;
    }
    if (anyPressed(in, {"tab", "x", "pad_y"}) && field::mainscript::Instance()) field::mainscript::Instance()->ChangeBoost();
    const char* lamps[4][2] = {{"1", "LampFire"}, {"2", "LampGrow"}, {"3", "LampWater"}, {"4", "LampTriple"}};
    for (const auto& [key, lamp] : lamps)
        if (in.keyPressedThisFrame(key)) pressButton(lamp);
}

}  // namespace content
