/*
 * Hides the panel's own image when the panel is enabled, and destroys the row objects when it is
 * disabled, leaving playerIconsList empty.
 */
#include "social/LeadboardManager.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/World.h"
#include "social/LeadboardObject.h"

namespace social {

void LeadboardManager::onEnable() {
    if (auto* own = gameObject().getComponent<engine::Image>()) own->setEnabled(false);
}

void LeadboardManager::ResetLeadboard() {
    for (auto& row : playerIconsList)
        if (LeadboardObject* r = row.get()) world().destroy(&r->gameObject());
    playerIconsList.clear();
}

}  // namespace social
