#pragma once
// The settings panel's own switches, next to the sound and music switches: the colour symbols on
// the balls, the fullscreen window and the usage statistics. All are kept in the preference store
// ("ColorSymbols", 1 = shown, absent reads as shown; "Fullscreen", 1 = on, absent reads as off;
// "UsageStatistics", 1 = sent, absent reads as on). Each switch has an "off" marker (its first
// child) that shows while the setting is off.

#include <functional>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "field/Ball.h"

namespace engine {
class GameObject;
}

namespace flow {

class SettingsPanel : public engine::Component {
public:
    static constexpr const char* kSymbolsKey = field::Ball::kSymbolsKey;
    static constexpr const char* kFullscreenKey = "Fullscreen";

    engine::Handle<engine::GameObject> symbolsSwitch;
    engine::Handle<engine::GameObject> fullscreenSwitch;
    engine::Handle<engine::GameObject> statisticsSwitch;

    void ToggleSymbols();
    void ToggleFullscreen();
    void ToggleStatistics();

    static bool symbolsShown();
    static bool fullscreenOn();
    // Shows or hides the colour symbol of every ball now in the scene and of those made later.
    static void applySymbols(bool shown);

    // How the window turns fullscreen on and off; the app sets it (none when headless).
    static void setFullscreenSwitch(std::function<void(bool)> apply);

protected:
    void onEnable() override;

private:
    void showMarkers();
};

}  // namespace flow
