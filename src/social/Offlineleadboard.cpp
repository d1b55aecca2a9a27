/*
 * Shows the score stored for the chosen level whenever the object is enabled, and blanks it on
 * disable. With "OpenLevel" at 7 it reads "Score7"; a missing score shows as 0, and a missing
 * label is skipped.
 */
#include "social/Offlineleadboard.h"

#include "engine/Engine.h"
#include "engine/PreferenceStore.h"
#include "engine/GameObject.h"
#include "engine/Text.h"

namespace social {

void Offlineleadboard::onEnable() {
    if (engine::GameObject* slot = gameObject().findChild("Slot"))
        if (engine::GameObject* score = slot->findChild("Score")) label = score->getComponent<engine::Text>();
    const engine::PreferenceStore& prefs = engine::engine().prefs();
    const int level = prefs.getInt("OpenLevel", 0);
    if (engine::Text* t = label.get()) t->setText(std::to_string(prefs.getInt("Score" + std::to_string(level), 0)));
}

void Offlineleadboard::onDisable() {
    if (engine::Text* t = label.get()) t->setText("");
}

}  // namespace social
