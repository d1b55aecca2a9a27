/*
 * Plays the one music stream that all players share. awake settles path and volume, enabling
 * starts the stream, and disabling or destroying stops it. The registry slot records which player
 * started it last, and stop and setVolume touch the output only for that player.
 */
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

// There is one music stream: the player that started it, kept in the registry's MusicPlayer slot,
// is the one that may stop it.
bool ownsStream(const MusicPlayer* player) { return engine::registered<MusicPlayer>() == player; }

std::string manifestMusicPath(const engine::Resources& resources) {
    auto text = resources.loadText(SoundBase::kManifest);
    if (!text) return {};
    // With exceptions switched off, malformed text gives a discarded value, which the is_object
    // test rejects.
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
    // The owner's running music is left alone; another player goes on to replace the stream and
    // take over the slot.
    if (ownsStream(this) && out->musicPlaying()) return;
    out->setMusicVolume(volume_);
    out->playMusic(path, loop);
    world().engine().registry().set<MusicPlayer>(this);
}

void MusicPlayer::stop() {
    // After a takeover the earlier player's onDisable ends here and cannot silence its successor.
    // A second stop, from onDestroy after onDisable, ends here too.
    if (!ownsStream(this)) return;
    world().engine().registry().clear<MusicPlayer>(this);
    if (engine::SoundOutput* out = SoundBase::output()) out->stopMusic();
}

bool MusicPlayer::isPlaying() const {
    engine::SoundOutput* out = SoundBase::output();
    return ownsStream(this) && out && out->musicPlaying();
}

void MusicPlayer::setVolume(float volume) {
    // Kept even without ownership, since play applies it when this player starts.
    volume_ = engine::clamp01(volume);
    if (!ownsStream(this)) return;
    if (engine::SoundOutput* out = SoundBase::output()) out->setMusicVolume(volume_);
}

}  // namespace flow
