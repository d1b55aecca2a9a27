/*
 * Plays sound effects and music through SDL_mixer, which is loaded at run time when a device is
 * first opened. Before `open`, or when it fails, the object still works silently: clips get their
 * ids, volumes are remembered and the last music asked for waits for the device. One object at a
 * time holds the device, and `close` gives it back while keeping the clip list, so ids stay valid
 * over a reopening. An effect's loudness is its own scale times the source volume times the mixer
 * gain; music has a separate volume that none of these touch.
 */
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
#include <utility>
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

// Maps 0..1 to the mixer's 0..128, rounded: 0.5 gives 64. Anything outside the range is clamped
// first.
int toMixVolume(float linear) { return static_cast<int>(std::lround(clamp01f(linear) * MIX_MAX_VOLUME)); }

// The mixer library, opened with the first device rather than linked: its decoders bring in a
// dozen libraries (synthesisers, trackers, sound servers) that a start has no use for before
// the first sound. Only the header's declarations are used at build time.
#define GLIMMER_MIXER_FUNCTIONS(X) \
    X(Mix_OpenAudio)               \
    X(Mix_CloseAudio)              \
    X(Mix_AllocateChannels)        \
    X(Mix_Volume)                  \
    X(Mix_VolumeMusic)             \
    X(Mix_LoadWAV)                 \
    X(Mix_FreeChunk)               \
    X(Mix_LoadMUS)                 \
    X(Mix_FreeMusic)               \
    X(Mix_PlayChannel)             \
    X(Mix_HaltChannel)             \
    X(Mix_GroupAvailable)          \
    X(Mix_GroupOldest)             \
    X(Mix_Playing)                 \
    X(Mix_PlayMusic)               \
    X(Mix_HaltMusic)               \
    X(Mix_PlayingMusic)

// One function pointer per name in the list above, each with the type the header declares. A new
// mixer call needs its name in that list. Mix_GetError needs none: it is a macro for SDL_GetError.
struct MixerLibrary {
#define GLIMMER_MIXER_MEMBER(name) decltype(&::name) name = nullptr;
    GLIMMER_MIXER_FUNCTIONS(GLIMMER_MIXER_MEMBER)
#undef GLIMMER_MIXER_MEMBER
};

constexpr const char* kMixerFile = "libSDL2_mixer-2.0.so.0";

// The library, opened on the first call and kept for the run; null when it cannot be opened
// (then `error` says why).
const MixerLibrary* mixerLibrary(std::string& error) {
    static bool tried = false;
    static MixerLibrary library;
    static std::string failure;
    // A failed attempt is remembered too, so later calls repeat the first error without searching
    // again. A single missing function makes the whole library unusable, which spares callers from
    // testing each pointer.
    if (!tried) {
        tried = true;
        if (void* handle = SDL_LoadObject(kMixerFile)) {
#define GLIMMER_MIXER_LOOKUP(name)                                                                 \
    library.name = reinterpret_cast<decltype(&::name)>(SDL_LoadFunction(handle, #name));            \
    if (!library.name && failure.empty()) failure = std::string("the mixer library has no function ") + #name;
            GLIMMER_MIXER_FUNCTIONS(GLIMMER_MIXER_LOOKUP)
#undef GLIMMER_MIXER_LOOKUP
        } else {
            failure = std::string("cannot open the mixer library ") + kMixerFile + ": " + SDL_GetError();
        }
    }
    error = failure;
    return failure.empty() ? &library : nullptr;
}

// Whether any audio driver SDL tries first could find a device: a sound server's socket, a sound
// card's device node, or a driver the user chose.
bool soundDeviceMayExist() {
    // Being set is enough here, whatever the value: the user's choice is left for SDL to try.
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("AUDIODEV") || std::getenv("PULSE_SERVER")) return true;
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const fs::path dir(runtime);
        if (fs::exists(dir / "pulse" / "native", ec) || fs::exists(dir / "pipewire-0", ec)) return true;
    }
    // Playback and capture nodes have names such as pcmC0D0p; a folder with only control or timer
    // nodes does not count. If the folder does not exist, the error code makes the loop run zero
    // times.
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
    const MixerLibrary* mix = nullptr;  // set while open
    bool open = false;
    bool hintOverridden = false;
    std::string driver;

    std::vector<Clip> clips;
    std::unordered_map<std::string, int> clipByPath;  // -1 for paths already reported missing
    std::vector<float> channelScale;                  // the volume scale each channel was started with

    float sourceVolume = 1.0f;
    // The parameters that exist are the ones listed here. `setMixerParameter` changes values but
    // adds no names, so `effectGain` can use its lookup without a test.
    std::map<std::string, float, std::less<>> mixer{{std::string(kSoundVolume), 0.0f}};

    Mix_Music* music = nullptr;
    std::string musicFile;
    // Music asked for before the device opened: it starts when the device does.
    std::optional<std::pair<std::string, bool>> pendingMusic;
    std::string musicMissingLogged;
    float musicVolume = 1.0f;

    float effectGain() const { return decibelsToGain(mixer.find(kSoundVolume)->second); }

    // Clamped after multiplying, so a scale above 1 can make up for a low source volume: 2 x 0.5
    // at 0 dB gives the full 128, while 0.5 x 0.5 gives 32.
    int channelVolume(float scale) const { return toMixVolume(scale * sourceVolume * effectGain()); }

    void applyChannelVolumes() {
        if (!open) return;
        for (std::size_t ch = 0; ch < channelScale.size(); ++ch)
            mix->Mix_Volume(static_cast<int>(ch), channelVolume(channelScale[ch]));
    }

    const Resources* resolver() const {
        // Resources given to the constructor win; otherwise the running engine's are used, looked
        // up at each call because the engine may start later than this object.
        if (resources) return resources;
        return Engine::exists() ? &Engine::current().resources() : nullptr;
    }

    std::optional<fs::path> resolve(std::string_view path) const {
        // Resources may complete a name without its extension; the plain lookup below takes the
        // path exactly as written.
        if (const Resources* r = resolver()) return r->findFile(path, {"", ".wav", ".ogg"});
        std::error_code ec;
        if (fs::is_regular_file(fs::path(path), ec)) return fs::path(path);
        return std::nullopt;
    }

    bool decode(Clip& clip) {
        // Decodes at most once per clip. A failure is remembered, so a broken file played every
        // frame logs one warning. While closed nothing is marked as failed.
        if (clip.chunk || clip.decodeFailed || !open) return clip.chunk != nullptr;
        clip.chunk = mix->Mix_LoadWAV(clip.file.c_str());
        if (!clip.chunk) {
            clip.decodeFailed = true;
            Log::warning("audio: cannot decode \"" + clip.file + "\": " + Mix_GetError());
        }
        return clip.chunk != nullptr;
    }

    // The device, once; false leaves nothing initialised.
    bool tryOpen(const AudioConfig& config, std::string& error) {
        mix = mixerLibrary(error);
        if (!mix) return false;
        // From here a failure must undo this call, as SDL counts how often a subsystem was
        // started; `close` makes the matching call after a success.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        if (mix->Mix_OpenAudio(config.frequency, MIX_DEFAULT_FORMAT, 2, config.bufferFrames) != 0) {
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
        // Needs the mixer still open. The clips keep their file names, so a later `open` can
        // decode them again.
        for (auto& clip : clips) {
            if (clip.chunk) mix->Mix_FreeChunk(clip.chunk);
            clip.chunk = nullptr;
        }
        if (music) mix->Mix_FreeMusic(music);
        music = nullptr;
        musicFile.clear();
    }
};

Audio::Audio(const Resources* resources) : impl_(std::make_unique<Impl>()) { impl_->resources = resources; }

Audio::~Audio() { close(); }

bool Audio::open(const AudioConfig& config) {
    Impl& m = *impl_;
    if (m.open) return true;
    // Asked after the test for an open device, so a second `open` on the holder itself succeeds.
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
        // The override priority beats an SDL_AUDIODRIVER set in the environment. The hint stays
        // while the dummy driver is in use and is reset by `close`, so that the next `open` looks
        // for a real device again.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        m.hintOverridden = true;
        std::string dummyError;
        // Nobody hears the dummy driver: a long buffer wakes its mixing thread far less often.
        AudioConfig quiet = config;
        // A longer configured buffer is kept. At 48000 Hz, 8192 frames last about 171 ms.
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
    impl_->mix->Mix_AllocateChannels(channels);
    // One entry per mixer channel, so a channel number from the mixer can index it directly. It
    // must be filled before the volumes are applied, since that loop runs over it.
    m.channelScale.assign(static_cast<std::size_t>(channels), 1.0f);
    m.applyChannelVolumes();
    impl_->mix->Mix_VolumeMusic(toMixVolume(m.musicVolume));
    // Gives clips that failed under an earlier device one new try.
    for (auto& clip : m.clips) clip.decodeFailed = false;
    // The fallback has already said which driver plays.
    if (!fellBack) Log::info("audio: driver \"" + m.driver + "\", " + std::to_string(channels) + " channels");
    // The request is cleared as it is taken. This comes after `open` is set, as `playMusic` would
    // otherwise just store it again.
    if (auto wanted = std::exchange(m.pendingMusic, std::nullopt)) playMusic(wanted->first, wanted->second);
    return true;
}

void Audio::close() {
    Impl& m = *impl_;
    if (m.open) {
        // The order matters: playback stops before its samples are freed, and they are freed
        // before the mixer that owns them closes. SDL's audio goes last.
        impl_->mix->Mix_HaltChannel(-1);
        impl_->mix->Mix_HaltMusic();
        m.freeSamples();
        impl_->mix->Mix_CloseAudio();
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
    // Looked up by the path as asked, not by the file found, so two spellings of one file give two
    // clips. A missing path keeps its -1 and warns once, even if the file appears later.
    if (auto it = m.clipByPath.find(std::string(path)); it != m.clipByPath.end()) return it->second;
    auto file = m.resolve(path);
    if (!file) {
        Log::warning("audio: no sound file \"" + std::string(path) + "\"");
        m.clipByPath.emplace(std::string(path), -1);
        return -1;
    }
    // The id is the index in `clips`. Entries are never removed, so it stays valid for the life of
    // this object.
    const int id = static_cast<int>(m.clips.size());
    m.clips.push_back({file->string()});
    m.clipByPath.emplace(std::string(path), id);
    // Decoded at its first play: a start loads every clip of the sound bank, and decoding them all
    // would hold back the first frame for sounds it does not play.
    return id;
}

void Audio::playOneShot(int clip, float volumeScale) {
    Impl& m = *impl_;
    // The -1 of a missing sound ends here, so callers can pass on what `loadClip` returned.
    if (!m.open || clip < 0 || clip >= static_cast<int>(m.clips.size())) return;
    Impl::Clip& c = m.clips[static_cast<std::size_t>(clip)];
    if (!m.decode(c)) return;
    int channel = impl_->mix->Mix_GroupAvailable(-1);
    if (channel < 0) {
        // Every channel is busy: the oldest one-shot gives way to the new one.
        channel = impl_->mix->Mix_GroupOldest(-1);
        if (channel < 0) return;
        impl_->mix->Mix_HaltChannel(channel);
    }
    const float scale = volumeScale < 0 ? 0 : volumeScale;
    // Remembered so that a later change of the source volume or mixer level can work out this
    // channel's volume anew while it plays.
    m.channelScale[static_cast<std::size_t>(channel)] = scale;
    // Set before the start, or the sound would begin at the volume of the channel's previous one.
    impl_->mix->Mix_Volume(channel, m.channelVolume(scale));
    if (impl_->mix->Mix_PlayChannel(channel, c.chunk, 0) < 0) Log::debug(std::string("audio: play failed: ") + Mix_GetError());
}

void Audio::setSourceVolume(float volume) {
    // Also reaches sounds already playing, as does a change of the mixer level.
    impl_->sourceVolume = clamp01f(volume);
    impl_->applyChannelVolumes();
}

float Audio::sourceVolume() const { return impl_->sourceVolume; }

int Audio::playingCount() const { return impl_->open ? impl_->mix->Mix_Playing(-1) : 0; }

void Audio::stopAll() {
    if (impl_->open) impl_->mix->Mix_HaltChannel(-1);
}

bool Audio::setMixerParameter(std::string_view name, float decibels) {
    auto it = impl_->mixer.find(name);
    // An unknown name is refused and not added, so a misspelt one shows up in the log.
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
    // At or below the threshold the gain is exactly 0, which the formula alone never reaches.
    // Above it, 20 dB is a factor of ten: 0 dB gives 1, -20 dB gives 0.1.
    if (decibels <= kSilentDecibels) return 0.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(decibels) / 20.0));
}

void Audio::playMusic(std::string path, bool loop) {
    Impl& m = *impl_;
    if (!m.open) {
        // A later request replaces the one waiting, so the device starts with the last music asked
        // for.
        m.pendingMusic.emplace(std::move(path), loop);
        return;
    }
    auto file = m.resolve(path);
    if (!file) {
        // Repeated requests for the same missing file warn once. The music already playing goes
        // on.
        if (m.musicMissingLogged != path) Log::warning("audio: no music file \"" + path + "\"");
        m.musicMissingLogged = path;
        return;
    }
    // The same file is not loaded again, only started from its beginning. Another one first stops
    // and frees the old music, since one piece is held at a time.
    if (m.musicFile != file->string()) {
        impl_->mix->Mix_HaltMusic();
        if (m.music) impl_->mix->Mix_FreeMusic(m.music);
        m.music = impl_->mix->Mix_LoadMUS(file->c_str());
        // Left empty after a failure, so the next request tries the file again and never reaches
        // the play call with no music.
        m.musicFile = m.music ? file->string() : std::string();
        if (!m.music) {
            Log::warning("audio: cannot decode music \"" + file->string() + "\": " + Mix_GetError());
            return;
        }
    }
    impl_->mix->Mix_VolumeMusic(toMixVolume(m.musicVolume));
    // Music counts passes: -1 repeats for ever and 1 plays once. The channel call in `playOneShot`
    // counts extra repeats, hence its 0.
    if (impl_->mix->Mix_PlayMusic(m.music, loop ? -1 : 1) != 0) Log::debug(std::string("audio: music failed: ") + Mix_GetError());
}

void Audio::stopMusic() {
    // Also drops music still waiting for a device, which would otherwise start at the next `open`.
    impl_->pendingMusic.reset();
    if (impl_->open) impl_->mix->Mix_HaltMusic();
}

void Audio::setMusicVolume(float volume) {
    // Kept even without a device; `open` and `playMusic` hand it to the mixer.
    impl_->musicVolume = clamp01f(volume);
    if (impl_->open) impl_->mix->Mix_VolumeMusic(toMixVolume(impl_->musicVolume));
}

float Audio::musicVolume() const { return impl_->musicVolume; }

bool Audio::musicPlaying() const { return impl_->open && impl_->mix->Mix_PlayingMusic() != 0; }

}  // namespace engine
