#pragma once
// A sound switch ("MusicOn" or "SoundOn"): each time it is shown its first child, the "off"
// marker, shows whether the stored setting is off. The sound switch also sets the mixer's
// "soundVolume" from the stored setting.

#include "engine/Component.h"

namespace flow {

class AudioSettingsUI : public engine::Component {
protected:
    void onEnable() override;
};

}  // namespace flow
