#pragma once
// The scene's music player as the folders below flow reach it: the object "Music" carries flow's
// MusicPlayer, which implements this; the profile sets the saved volume and restarts the music
// when the window regains focus.

#include <string_view>

namespace util {

class SceneMusic {
public:
    static constexpr std::string_view kObjectName = "Music";

    virtual void setVolume(float volume) = 0;
    virtual void play() = 0;

protected:
    ~SceneMusic() = default;
};

}  // namespace util
