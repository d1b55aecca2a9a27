#include "flow/BackButton.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "flow/AnimationManager.h"
#include "flow/MenuManager.h"

namespace flow {

namespace {

// The last child of the panel's parent that is showing: the one drawn on top.
bool onTop(const engine::GameObject& panel) {
    const engine::GameObject* parent = panel.parent();
    if (!parent) return true;
    const auto& siblings = parent->children();
    for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) {
        if (!(*it)->getComponent<AnimationManager>() || !MenuManager::isShowing(*it)) continue;
        return *it == &panel;
    }
    return true;
}

}  // namespace

void BackButton::update() {
    if (!world().engine().input().backPressedThisFrame()) return;
    AnimationManager* m = manager.get();
    if (!m || !m->isActiveAndEnabled() || m->closing() || !onTop(m->gameObject())) return;
    m->CloseMenu();
}

}  // namespace flow
