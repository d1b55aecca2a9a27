/*
 * Reads and flips three stored settings and keeps their off markers in step. Each toggle plays the
 * click, inverts the stored value, puts the new one into effect and then calls showMarkers, which
 * reads the settings again. Symbols and fullscreen are written and flushed here, while statistics
 * go through StatisticsManager. The fullscreen action is a callback held in the engine's registry,
 * so the panel itself knows nothing of the window.
 */
#include "flow/SettingsPanel.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "flow/AnimationManager.h"
#include "services/StatisticsManager.h"

namespace flow {

namespace {

// What the fullscreen switch does, kept by the running engine (nothing until the app sets it).
struct FullscreenSwitch {
    std::function<void(bool)> apply;
};

engine::PreferenceStore& prefs() { return engine::engine().prefs(); }

// A null switch, or one without a first child, is passed over. Callers negate the setting, because
// the marker is active while it is off.
void setMarker(engine::GameObject* sw, bool off) {
    if (engine::GameObject* marker = sw ? sw->child(0) : nullptr) marker->setActive(off);
}

}  // namespace

void SettingsPanel::setFullscreenSwitch(std::function<void(bool)> apply) {
    if (!engine::Engine::exists()) return;
    engine::engine().registry().own(std::make_unique<FullscreenSwitch>(FullscreenSwitch{std::move(apply)}));
}

bool SettingsPanel::symbolsShown() { return prefs().getInt(kSymbolsKey, 1) != 0; }

bool SettingsPanel::fullscreenOn() { return prefs().getInt(kFullscreenKey, 0) != 0; }

void SettingsPanel::applySymbols(bool shown) {
    field::Ball::setShowSymbols(shown);
    for (field::Ball* ball : engine::world().findObjectsOfType<field::Ball>())
        if (auto* sprite = ball->getComponent<engine::SpriteRenderer>()) sprite->setOverlayVisible(shown);
}

void SettingsPanel::onEnable() { showMarkers(); }

void SettingsPanel::showMarkers() {
    setMarker(symbolsSwitch.get(), !symbolsShown());
    setMarker(fullscreenSwitch.get(), !fullscreenOn());
    setMarker(statisticsSwitch.get(), !services::StatisticsManager::enabled());
}

void SettingsPanel::ToggleSymbols() {
    AnimationManager::playClick();
    const bool shown = !symbolsShown();
    prefs().setInt(kSymbolsKey, shown ? 1 : 0);
    prefs().flush();
    applySymbols(shown);
    showMarkers();
}

void SettingsPanel::ToggleFullscreen() {
    AnimationManager::playClick();
    const bool on = !fullscreenOn();
    prefs().setInt(kFullscreenKey, on ? 1 : 0);
    prefs().flush();
    // The choice is already saved here, so with no switch registered, or an empty function in it,
    // fullscreenOn() still reports the new value.
    if (const FullscreenSwitch* fullscreen = engine::registered<FullscreenSwitch>(); fullscreen && fullscreen->apply)
        fullscreen->apply(on);
    showMarkers();
}

void SettingsPanel::ToggleStatistics() {
    AnimationManager::playClick();
    services::StatisticsManager::setEnabled(!services::StatisticsManager::enabled());
    showMarkers();
}

}  // namespace flow
