#pragma once
// The sounds as the folders below flow play them: by the clip's name in the sound manifest
// ("pops", "combo"). Flow's sound bank (SoundBase) implements it and sits in the running engine's
// registry as the GameSounds while it lives; without it every call is silent.

#include <string_view>

#include "engine/Engine.h"

namespace util {

class GameSounds {
public:
    // The clip of that name.
    virtual void playClip(std::string_view clip) = 0;
    // Entry `index` of the clip list of that name (outside the list: nothing, and a log line).
    virtual void playClipOf(std::string_view list, int index) = 0;
    // A drawn entry of the list (the engine's seeded generator).
    virtual void playRandomClipOf(std::string_view list) = 0;
    // Plays the clip unless it played in the last moment; whether it played.
    virtual bool playLimitedClip(std::string_view clip) = 0;
    // How many entries the list has.
    virtual int clipCount(std::string_view list) const = 0;
    // The source volume, 0..1, and a mixer parameter in decibels.
    virtual void setVolume(float volume) = 0;
    virtual void SetMixerFloat(std::string_view name, float decibels) = 0;

    // The running game's sound bank, or nullptr.
    static GameSounds* Instance() { return engine::registered<GameSounds>(); }

protected:
    ~GameSounds() = default;
};

}  // namespace util
