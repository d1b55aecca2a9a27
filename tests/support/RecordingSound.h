#pragma once
// Shared by the tests that listen: a sound output that plays nothing and keeps the path of every
// clip played, in order.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Audio.h"

namespace testsupport {

class RecordingSound : public engine::SoundOutput {
public:
    int load(std::string path) override {
        auto it = std::find(paths.begin(), paths.end(), path);
        if (it != paths.end()) return static_cast<int>(it - paths.begin());
        paths.push_back(path);
        return static_cast<int>(paths.size()) - 1;
    }
    void play(int clip, float) override { played.push_back(paths.at(static_cast<std::size_t>(clip))); }
    void setSourceVolume(float) override {}
    void setMixer(std::string_view, float) override {}
    void playMusic(std::string, bool) override {}
    void stopMusic() override {}
    void setMusicVolume(float) override {}
    bool musicPlaying() const override { return false; }

    // How many clips whose path contains `clip` were played.
    int count(const std::string& clip) const {
        return static_cast<int>(std::count_if(played.begin(), played.end(),
                                              [&clip](const std::string& p) { return p.find(clip) != std::string::npos; }));
    }

    std::vector<std::string> paths;
    std::vector<std::string> played;
};

}  // namespace testsupport
