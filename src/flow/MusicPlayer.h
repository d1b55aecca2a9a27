#pragma once
// The looping music of the scene object "Music": it plays while the component is enabled on an
// active object and stops when the object is hidden or the component disabled. Its volume is the
// music source's volume (0..1), first read from the preference "Music" (absent reads as 0.0; a new
// profile stores 1.0). It plays through the sound bank's output (flow::SoundBase::setOutput).

#include <string>
#include <string_view>

#include "engine/Component.h"
#include "util/SceneMusic.h"

namespace flow {

// The profile reaches it as util::SceneMusic.
class MusicPlayer : public engine::Component, public util::SceneMusic {
public:
    static constexpr std::string_view kObjectName = util::SceneMusic::kObjectName;
    static constexpr std::string_view kPreference = "Music";

    // The music resource; empty takes the one the sound manifest names.
    std::string path;
    bool loop = true;

    // Starts the music unless this player's music is already playing.
    void play() override;
    void stop();
    bool isPlaying() const;

    float volume() const { return volume_; }
    void setVolume(float volume) override;

protected:
    // Reads the music path from the manifest when none is set, and the volume from the preference.
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    float volume_ = 0.0f;
};

}  // namespace flow
