#include "flow/MusicPlayer.h"

#include <nlohmann/json.hpp>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "flow/SoundBase.h"

namespace flow {
namespace {

// There is one music stream: the player that started it is the one that may stop it.
const MusicPlayer* s_owner = nullptr;

std::string manifestMusicPath(const engine::Resources& resources) {
    auto text = resources.loadText(SoundBase::kManifest);
    if (!text) return {};
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) return {};
    auto music = json.find("music");
    if (music == json.end() || !music->is_string()) return {};
    return std::string(SoundBase::kFolder) + music->get<std::string>();
}

}  // namespace

void MusicPlayer::awake() {
    if (path.empty()) path = manifestMusicPath(world().engine().resources());
    if (path.empty()) engine::Log::warning("music: the sound manifest names no music");
    volume_ = engine::clamp01(world().engine().prefs().getFloat(kPreference, 0.0f));
}

void MusicPlayer::onEnable() { play(); }

void MusicPlayer::onDisable() { stop(); }

void MusicPlayer::onDestroy() { stop(); }

void MusicPlayer::play() {
    engine::SoundOutput* out = SoundBase::output();
    if (!out || path.empty() || !isActiveAndEnabled()) return;
    if (s_owner == this && out->musicPlaying()) return;
    out->setMusicVolume(volume_);
    out->playMusic(path, loop);
    s_owner = this;
}

void MusicPlayer::stop() {
    if (s_owner != this) return;
    s_owner = nullptr;
    if (engine::SoundOutput* out = SoundBase::output()) out->stopMusic();
}

bool MusicPlayer::isPlaying() const {
    engine::SoundOutput* out = SoundBase::output();
    return s_owner == this && out && out->musicPlaying();
}

void MusicPlayer::setVolume(float volume) {
    volume_ = engine::clamp01(volume);
    if (s_owner != this) return;
    if (engine::SoundOutput* out = SoundBase::output()) out->setMusicVolume(volume_);
}

}  // namespace flow
