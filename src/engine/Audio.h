#pragma once
// The mixer: sound effects played as one-shots on a pool of channels, the effect group's gain (the
// mixer parameter "soundVolume", in decibels), the effects' source volume and one music stream.
//
// open() brings up SDL's audio subsystem on its own (a failing audio init must not take video down
// with it). With no sound device it falls back to SDL's dummy driver with one log line; if even that
// fails the game runs silently and every call here is a safe no-op. Only one Audio can hold the
// device at a time (SDL_mixer is process-wide state). SDL types stay in the .cpp.
//
// SoundOutput is the narrow face the gameplay sound bank talks to, so tests can hand it a fake.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources;

// What the sound bank and the music player need from the mixer.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // A clip id for a resource path ("sounds/click.wav"); -1 when there is no such file.
    virtual int load(std::string path) = 0;
    // One-shot of a loaded clip; `volumeScale` multiplies the source volume.
    virtual void play(int clip, float volumeScale) = 0;
    // The effects' source volume, 0..1; applies to one-shots already playing too.
    virtual void setSourceVolume(float volume) = 0;
    // A named mixer parameter in decibels ("soundVolume").
    virtual void setMixer(std::string_view parameter, float decibels) = 0;
    virtual void playMusic(std::string path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual bool musicPlaying() const = 0;
};

struct AudioConfig {
    int frequency = 44100;
    int channels = 24;               // one-shots that can sound at once
    int bufferFrames = 1024;
    bool allowDummyFallback = true;  // false: a missing device means silence (tests of that path)
};

class Audio : public SoundOutput {
public:
    // The name of the effect group's gain parameter.
    static constexpr std::string_view kSoundVolume = "soundVolume";
    // At or below this many decibels a gain is silence.
    static constexpr float kSilentDecibels = -80.0f;

    // Clip paths are resource paths resolved through `resources`; without it, through the current
    // engine's resources when one exists, else as file paths.
    explicit Audio(const Resources* resources = nullptr);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Opens the device (or the dummy driver); false means the game runs silently.
    bool open(const AudioConfig& config = {});
    void close();
    bool isSilent() const;
    // The SDL audio driver in use; empty when silent.
    std::string driverName() const;

    // Clips, cached by path and decoded at their first play. A missing file logs once and gives -1.
    // Ids stay valid across close/open.
    int loadClip(std::string_view path);
    void playOneShot(int clip, float volumeScale = 1.0f);
    void setSourceVolume(float volume) override;
    float sourceVolume() const;
    // One-shots currently sounding.
    int playingCount() const;
    void stopAll();

    // Mixer parameters, in decibels. Only "soundVolume" exists (default 0 dB): it is the effect
    // group's gain, linear 10^(dB/20), silent at -80 dB. Unknown names are refused (false / nullopt).
    bool setMixerParameter(std::string_view name, float decibels);
    std::optional<float> mixerParameter(std::string_view name) const;
    // The linear gain a decibel value stands for.
    static float decibelsToGain(float decibels);

    // The music stream (not affected by the effect group's gain). Music asked for before the
    // device opens starts when it opens.
    void playMusic(std::string path, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    float musicVolume() const;
    bool musicPlaying() const override;

    // SoundOutput.
    int load(std::string path) override { return loadClip(path); }
    void play(int clip, float volumeScale) override { playOneShot(clip, volumeScale); }
    void setMixer(std::string_view parameter, float decibels) override { setMixerParameter(parameter, decibels); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
