#pragma once
// The sound bank: one per run (Instance(), the registry's), kept across scene loads. It holds every clip and
// clip list of the sound manifest (resource "sounds/sounds") as named fields, plays them as
// one-shots on its audio source, and carries the source volume and the mixer parameter
// "soundVolume" (decibels: 1 on, -80 off).
//
// It plays through an engine::SoundOutput set with setOutput (the mixer the app owns, or a fake in
// tests; it sits in the running engine's registry); with none it is silent but behaves the same otherwise, random draws included, so a run
// does not depend on whether a sound device exists.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Engine.h"
#include "util/GameSounds.h"

namespace engine {
class SoundOutput;
}

namespace flow {

// One sound: its manifest name and resource path ("sounds/click.wav").
struct SoundClip {
    std::string name;
    std::string path;
    bool valid() const { return !path.empty(); }
};
using SoundClipList = std::vector<SoundClip>;

// It is also the GameSounds of the folders below flow: their clips by name, the same fields.
class SoundBase : public engine::Component, public util::GameSounds {
public:
    static SoundBase* Instance() { return engine::registered<SoundBase>(); }

    // The resource the manifest is read from, and the folder its file names are relative to.
    static constexpr std::string_view kManifest = "sounds/sounds";
    static constexpr std::string_view kFolder = "sounds/";
    static constexpr float kLimitSeconds = 0.01f;

    // Where sounds go; nullptr makes every sound silent. Pushes the bank's volume and mixer
    // parameters to the new output. Without a running engine there is nowhere to keep it: nothing.
    static void setOutput(engine::SoundOutput* output);
    static engine::SoundOutput* output();

    // The clips, in the game's own names.
    SoundClip click;
    SoundClipList swish;          // 0: a panel opens / a ball is fired; 1: a panel closes
    SoundClip black_hole;
    SoundClip bubble_cannon;
    SoundClipList combo;
    SoundClip spark;
    SoundClip powerup_fill;
    SoundClipList powerup_click;
    SoundClip pops;
    SoundClip wave;
    SoundClip leaf;
    SoundClip alert;
    SoundClipList baby;
    SoundClip kreakWheel;
    SoundClip winSound;
    SoundClip aplauds;
    SoundClip OutOfMoves;
    SoundClip gameOver;
    SoundClip coins;
    SoundClip hit;
    SoundClip star;

    // Every manifest entry by name (a single clip is a list of one); nullptr when unknown.
    const SoundClipList* clips(std::string_view name) const;
    // The music file the manifest names, as a resource path; empty when none.
    const std::string& musicPath() const { return musicPath_; }

    void PlayOneShot(const SoundClip& clip);
    // Entry `index` of a list; an index outside the list plays nothing (and logs).
    void PlayOneShot(const SoundClipList& list, int index);
    // A uniformly drawn entry of the list (the engine's seeded generator).
    void PlaySoundsRandom(const SoundClipList& list);
    // Plays the clip unless the same clip is listed as playing; lists it and unlists it 0.01 s
    // later. Returns whether it played.
    bool PlayLimitSound(const SoundClip& clip);
    bool isLimited(const SoundClip& clip) const;

    // The audio source's volume, 0..1.
    float volume() const { return volume_; }
    void setVolume(float volume) override;

    // Mixer parameters in decibels.
    void SetMixerFloat(std::string_view name, float decibels) override;

    // The clips by their field's name (a name no field has plays nothing, and logs).
    void playClip(std::string_view clip) override;
    void playClipOf(std::string_view list, int index) override;
    void playRandomClipOf(std::string_view list) override;
    bool playLimitedClip(std::string_view clip) override;
    int clipCount(std::string_view list) const override;
    std::optional<float> GetMixerFloat(std::string_view name) const;

protected:
    // Becomes the instance (or destroys its own object when one exists), keeps its object across
    // scene loads and reads the manifest.
    void awake() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void loadManifest();
    void assignFields();
    void play(const SoundClip& clip);
    engine::Task unlistLater(std::string path);

    std::map<std::string, SoundClipList, std::less<>> clips_;
    std::string musicPath_;
    std::vector<std::string> limited_;  // paths of clips played by PlayLimitSound in the last 0.01 s
    float volume_ = 1.0f;
    std::map<std::string, float, std::less<>> mixer_{{"soundVolume", 0.0f}};  // decibels
    const SoundClip* clipField(std::string_view name) const;
    const SoundClipList* listField(std::string_view name) const;

    std::optional<engine::Registry::Entry<SoundBase>> instanceEntry_;
    std::optional<engine::Registry::Entry<util::GameSounds>> soundsEntry_;
};

}  // namespace flow
