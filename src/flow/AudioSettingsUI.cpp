/*
 * On each enable, copies the stored setting into the switch picked by object name; other names do
 * nothing, and a missing marker is skipped.
 */
#include "flow/AudioSettingsUI.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "flow/SoundBase.h"

namespace flow {

void AudioSettingsUI::onEnable() {
    engine::GameObject* marker = gameObject().child(0);
    auto& prefs = world().engine().prefs();
    if (gameObject().name() == "MusicOn") {
        if (marker) marker->setActive(prefs.getFloat("Music") == 0.0f);
    } else if (gameObject().name() == "SoundOn") {
        const int sound = prefs.getInt("Sound");
        // Set before the marker check, so a switch without a child still applies its volume.
        if (SoundBase* bank = SoundBase::Instance()) bank->SetMixerFloat("soundVolume", sound != 0 ? 1.0f : -80.0f);
        if (marker) marker->setActive(sound == 0);
    }
}

}  // namespace flow
