#include "engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kDummyBufferFrames = 8192;

// The Audio that holds SDL_mixer's device; SDL_mixer is process-wide, so only one may.
const void* s_deviceHolder = nullptr;

float clamp01f(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

int toMixVolume(float linear) { return static_cast<int>(std::lround(clamp01f(linear) * MIX_MAX_VOLUME)); }

// Whether any audio driver SDL tries first could find a device: a sound server's socket, a sound
// card's device node, or a driver the user chose.
bool soundDeviceMayExist() {
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("AUDIODEV") || std::getenv("PULSE_SERVER")) return true;
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const fs::path dir(runtime);
        if (fs::exists(dir / "pulse" / "native", ec) || fs::exists(dir / "pipewire-0", ec)) return true;
    }
    for (const auto& entry : fs::directory_iterator("/dev/snd", ec))
        if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
    return false;
}

}  // namespace

struct Audio::Impl {
    struct Clip {
        std::string file;
        Mix_Chunk* chunk = nullptr;
        bool decodeFailed = false;
    };

    const Resources* resources = nullptr;
    bool open = false;
    bool hintOverridden = false;
    std::string driver;

    std::vector<Clip> clips;
    std::unordered_map<std::string, int> clipByPath;  // -1 for paths already reported missing
    std::vector<float> channelScale;                  // the volume scale each channel was started with

    float sourceVolume = 1.0f;
    std::map<std::string, float, std::less<>> mixer{{std::string(kSoundVolume), 0.0f}};

    Mix_Music* music = nullptr;
    std::string musicFile;
    std::string musicMissingLogged;
    float musicVolume = 1.0f;

    float effectGain() const { return decibelsToGain(mixer.find(kSoundVolume)->second); }

    int channelVolume(float scale) const { return toMixVolume(scale * sourceVolume * effectGain()); }

    void applyChannelVolumes() {
        if (!open) return;
        for (std::size_t ch = 0; ch < channelScale.size(); ++ch)
            Mix_Volume(static_cast<int>(ch), channelVolume(channelScale[ch]));
    }

    const Resources* resolver() const {
        if (resources) return resources;
        return Engine::exists() ? &Engine::current().resources() : nullptr;
    }

    std::optional<fs::path> resolve(std::string_view path) const {
        if (const Resources* r = resolver()) return r->findFile(path, {"", ".wav", ".ogg"});
        std::error_code ec;
        if (fs::is_regular_file(fs::path(path), ec)) return fs::path(path);
        return std::nullopt;
    }

    bool decode(Clip& clip) {
        if (clip.chunk || clip.decodeFailed || !open) return clip.chunk != nullptr;
        clip.chunk = Mix_LoadWAV(clip.file.c_str());
        if (!clip.chunk) {
            clip.decodeFailed = true;
            Log::warning("audio: cannot decode \"" + clip.file + "\": " + Mix_GetError());
        }
        return clip.chunk != nullptr;
    }

    // The device, once; false leaves nothing initialised.
    bool tryOpen(const AudioConfig& config, std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        if (Mix_OpenAudio(config.frequency, MIX_DEFAULT_FORMAT, 2, config.bufferFrames) != 0) {
            error = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    }

    void releaseHint() {
        if (!hintOverridden) return;
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        hintOverridden = false;
    }

    void freeSamples() {
        for (auto& clip : clips) {
            if (clip.chunk) Mix_FreeChunk(clip.chunk);
            clip.chunk = nullptr;
        }
        if (music) Mix_FreeMusic(music);
        music = nullptr;
        musicFile.clear();
    }
};

Audio::Audio(const Resources* resources) : impl_(std::make_unique<Impl>()) { impl_->resources = resources; }

Audio::~Audio() { close(); }

bool Audio::open(const AudioConfig& config) {
    Impl& m = *impl_;
    if (m.open) return true;
    if (s_deviceHolder) {
        Log::warning("audio: the device is held by another mixer; this one stays silent");
        return false;
    }
    std::string error;
    // A failed device open costs about 100 ms in SDL's audio shutdown (it waits for its device
    // watcher); where plainly no device exists, go to the dummy driver without trying.
    const bool tryDevice = !config.allowDummyFallback || soundDeviceMayExist();
    bool ok = tryDevice && m.tryOpen(config, error);
    if (!tryDevice) error = "no sound card and no sound server";
    const bool fellBack = !ok;
    if (!ok && config.allowDummyFallback) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        m.hintOverridden = true;
        std::string dummyError;
        // Nobody hears the dummy driver: a long buffer wakes its mixing thread far less often.
        AudioConfig quiet = config;
        quiet.bufferFrames = std::max(config.bufferFrames, kDummyBufferFrames);
        ok = m.tryOpen(quiet, dummyError);
        if (ok)
            Log::warning("audio: no sound device (" + error + "); using the dummy driver");
        else
            Log::warning("audio: no sound device (" + error + ") and no dummy driver (" + dummyError +
                         "); the game runs silently");
    } else if (!ok) {
        Log::warning("audio: no sound device (" + error + "); the game runs silently");
    }
    if (!ok) {
        m.releaseHint();
        return false;
    }

    m.open = true;
    s_deviceHolder = this;
    const char* driver = SDL_GetCurrentAudioDriver();
    m.driver = driver ? driver : "";
    const int channels = std::max(1, config.channels);
    Mix_AllocateChannels(channels);
    m.channelScale.assign(static_cast<std::size_t>(channels), 1.0f);
    m.applyChannelVolumes();
    Mix_VolumeMusic(toMixVolume(m.musicVolume));
    for (auto& clip : m.clips) clip.decodeFailed = false;
    // The fallback has already said which driver plays.
    if (!fellBack) Log::info("audio: driver \"" + m.driver + "\", " + std::to_string(channels) + " channels");
    return true;
}

void Audio::close() {
    Impl& m = *impl_;
    if (m.open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        m.freeSamples();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m.open = false;
        m.driver.clear();
        m.channelScale.clear();
        s_deviceHolder = nullptr;
    }
    m.releaseHint();
}

bool Audio::isSilent() const { return !impl_->open; }

std::string Audio::driverName() const { return impl_->driver; }

int Audio::loadClip(std::string_view path) {
    Impl& m = *impl_;
    if (auto it = m.clipByPath.find(std::string(path)); it != m.clipByPath.end()) return it->second;
    auto file = m.resolve(path);
    if (!file) {
        Log::warning("audio: no sound file \"" + std::string(path) + "\"");
        m.clipByPath.emplace(std::string(path), -1);
        return -1;
    }
    const int id = static_cast<int>(m.clips.size());
    m.clips.push_back({file->string()});
    m.clipByPath.emplace(std::string(path), id);
    // Decoded at its first play: a start loads every clip of the sound bank, and decoding them all
    // would hold back the first frame for sounds it does not play.
    return id;
}

void Audio::playOneShot(int clip, float volumeScale) {
    Impl& m = *impl_;
    if (!m.open || clip < 0 || clip >= static_cast<int>(m.clips.size())) return;
    Impl::Clip& c = m.clips[static_cast<std::size_t>(clip)];
    if (!m.decode(c)) return;
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        // Every channel is busy: the oldest one-shot gives way to the new one.
        channel = Mix_GroupOldest(-1);
        if (channel < 0) return;
        Mix_HaltChannel(channel);
    }
    const float scale = volumeScale < 0 ? 0 : volumeScale;
    m.channelScale[static_cast<std::size_t>(channel)] = scale;
    Mix_Volume(channel, m.channelVolume(scale));
    if (Mix_PlayChannel(channel, c.chunk, 0) < 0) Log::debug(std::string("audio: play failed: ") + Mix_GetError());
}

void Audio::setSourceVolume(float volume) {
    impl_->sourceVolume = clamp01f(volume);
    impl_->applyChannelVolumes();
}

float Audio::sourceVolume() const { return impl_->sourceVolume; }

int Audio::playingCount() const { return impl_->open ? Mix_Playing(-1) : 0; }

void Audio::stopAll() {
    if (impl_->open) Mix_HaltChannel(-1);
}

bool Audio::setMixerParameter(std::string_view name, float decibels) {
    auto it = impl_->mixer.find(name);
    if (it == impl_->mixer.end()) {
        Log::warning("audio: no mixer parameter \"" + std::string(name) + "\"");
        return false;
    }
    it->second = decibels;
    impl_->applyChannelVolumes();
    return true;
}

std::optional<float> Audio::mixerParameter(std::string_view name) const {
    auto it = impl_->mixer.find(name);
    if (it == impl_->mixer.end()) return std::nullopt;
    return it->second;
}

float Audio::decibelsToGain(float decibels) {
    if (decibels <= kSilentDecibels) return 0.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(decibels) / 20.0));
}

void Audio::playMusic(std::string path, bool loop) {
    Impl& m = *impl_;
    if (!m.open) return;
    auto file = m.resolve(path);
    if (!file) {
        if (m.musicMissingLogged != path) Log::warning("audio: no music file \"" + path + "\"");
        m.musicMissingLogged = path;
        return;
    }
    if (m.musicFile != file->string()) {
        Mix_HaltMusic();
        if (m.music) Mix_FreeMusic(m.music);
        m.music = Mix_LoadMUS(file->c_str());
        m.musicFile = m.music ? file->string() : std::string();
        if (!m.music) {
            Log::warning("audio: cannot decode music \"" + file->string() + "\": " + Mix_GetError());
            return;
        }
    }
    Mix_VolumeMusic(toMixVolume(m.musicVolume));
    if (Mix_PlayMusic(m.music, loop ? -1 : 1) != 0) Log::debug(std::string("audio: music failed: ") + Mix_GetError());
}

void Audio::stopMusic() {
    if (impl_->open) Mix_HaltMusic();
}

void Audio::setMusicVolume(float volume) {
    impl_->musicVolume = clamp01f(volume);
    if (impl_->open) Mix_VolumeMusic(toMixVolume(impl_->musicVolume));
}

float Audio::musicVolume() const { return impl_->musicVolume; }

bool Audio::musicPlaying() const { return impl_->open && Mix_PlayingMusic() != 0; }

}  // namespace engine
