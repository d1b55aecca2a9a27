/*
 * Runs the mixer against SDL drivers picked through an environment variable: "disk", whose output
 * file is read back to judge what was audible, "dummy" for device behaviour, and a name no driver
 * has for the failure paths. A test that opens a device sets the variable through a ScopedEnv
 * first and keeps it alive until the mixer is done. Log lines are captured by a sink, so the tests
 * can also check how many lines a failure produces. The tests that open no device cover the gain
 * formula, clip lookup and mixer parameters, which have to work without one.
 */
#include "engine/Audio.h"

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "support/ScopedEnv.h"

namespace engine {
namespace {

using testsupport::ScopedEnv;

namespace fs = std::filesystem;


// Lines at or above a level logged while alive (warnings by default).
class Warnings {
public:
    explicit Warnings(LogLevel least = LogLevel::Warning) {
        // The sink holds `this`, so it has to be removed before the object goes away; id_ is kept
        // for that. The lock allows logging from one thread while another reads the lines.
        id_ = Log::addSink([this, least](LogLevel level, std::string_view text) {
            if (level < least) return;
            std::lock_guard lock(mutex_);
            lines_.emplace_back(text);
        });
    }
    ~Warnings() { Log::removeSink(id_); }
    std::vector<std::string> lines() const {
        // Returns a copy made under the lock, so callers can index the result while logging goes
        // on.
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    int id_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

const Resources& assets() {
    // The mixers are given this object's address, so it is a static that stays in place from the
    // first use until the process ends.
    static const Resources resources{fs::path(GLIMMER_SOURCE_ASSETS)};
    return resources;
}

// Call it from inside a running test: without one, current_test_info() is null. The process id,
// suite, test name and stem keep parallel runs and the cases of one test apart, and slashes are
// replaced because they would be taken for directories.
fs::path tempFile(const std::string& stem) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + "." + stem;
    for (char& c : name)
        if (c == '/') c = '_';
    return fs::temp_directory_path() / ("glimmer-audio-" + std::to_string(::getpid()) + "-" + name + ".raw");
}

// 16-bit samples of the file the disk driver wrote that are not silence.
std::size_t nonZeroSamples(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::size_t count = 0;
    std::int16_t sample = 0;
    // The loop ends when fewer than two bytes are left, so a trailing odd byte is not counted. A
    // file that cannot be opened gives 0, the same as pure silence.
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
        if (sample != 0) ++count;
    return count;
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

AudioConfig noFallback() {
    // With the fallback off, open() reports the failure of the requested driver instead of
    // succeeding on the dummy one.
    AudioConfig config;
    config.allowDummyFallback = false;
    return config;
}

TEST(AudioGain, DecibelsBecomeLinearGain) {
    struct Case {
        float decibels;
        float gain;
    };
    // The expected gain is 10^(dB/20): -20 gives 10^-1 = 0.1 and 20 gives 10. The -79.9 case still
    // follows the formula, at about 0.0001, a hundred times the tolerance, so it is told apart
    // from the 0 expected at kSilentDecibels and below.
    const std::vector<Case> cases = {
        {0.0f, 1.0f},
        {-20.0f, 0.1f},
        {20.0f, 10.0f},
        {static_cast<float>(20.0 * std::log10(0.5)), 0.5f},
        {1.0f, static_cast<float>(std::pow(10.0, 0.05))},
        {-79.9f, static_cast<float>(std::pow(10.0, -79.9 / 20.0))},
        {Audio::kSilentDecibels, 0.0f},
        {-120.0f, 0.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(Audio::decibelsToGain(c.decibels), c.gain, 1e-6f) << c.decibels;
}

TEST(AudioDisk, TheMixReachesTheDiskDriverOnlyWhenAudible) {
    struct Case {
        const char* name;
        bool play;
        float sourceVolume;
        float decibels;
        bool audible;
    };
    const std::vector<Case> cases = {
        {"played", true, 1.0f, 0.0f, true},
        {"played at the on level", true, 1.0f, 1.0f, true},
        {"nothing played", false, 1.0f, 0.0f, false},
        {"soundVolume off", true, 1.0f, Audio::kSilentDecibels, false},
        {"source volume 0", true, 0.0f, 0.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = tempFile(c.name);
        // Both variables are set outside the inner block, so they are in place before open() and
        // are restored after the mixer has been destroyed.
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv output("SDL_DISKAUDIOFILE", file.c_str());
        {
            Audio audio(&assets());
            // The skip returns from the whole test, not just from this case.
            if (!audio.open(noFallback()) || audio.driverName() != "disk") GTEST_SKIP() << "no disk audio driver";
            EXPECT_FALSE(audio.isSilent());
            audio.setSourceVolume(c.sourceVolume);
            EXPECT_TRUE(audio.setMixerParameter(Audio::kSoundVolume, c.decibels));
            const int clip = audio.loadClip("sounds/winSound");
            ASSERT_GE(clip, 0);
            if (c.play) audio.playOneShot(clip);
            // A silenced one-shot still plays, as on a muted source.
            EXPECT_EQ(audio.playingCount(), c.play ? 1 : 0);
            // Playback runs in real time, so the driver needs a moment to write some of the clip.
            // The file is examined after close(), when nothing more is being written.
            sleepMs(300);
            audio.close();
            EXPECT_TRUE(audio.isSilent());
        }
        // Existence and size are checked first because a missing or empty file also has no
        // non-zero samples, and the silent cases would then pass without any mixing having taken
        // place.
        ASSERT_TRUE(fs::exists(file));
        EXPECT_GT(fs::file_size(file), 0u);
        if (c.audible)
            EXPECT_GT(nonZeroSamples(file), 1000u);
        else
            EXPECT_EQ(nonZeroSamples(file), 0u);
        fs::remove(file);
    }
}

TEST(AudioFallback, NoDeviceFallsBackToTheDummyDriverWithOneLine) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    // Listens from Debug up, so the single expected line is counted together with anything logged
    // below warning level.
    Warnings warnings(LogLevel::Debug);
    {
        Audio audio(&assets());
        ASSERT_TRUE(audio.open());
        EXPECT_FALSE(audio.isSilent());
        EXPECT_EQ(audio.driverName(), "dummy");
        ASSERT_EQ(warnings.lines().size(), 1u);
        EXPECT_NE(warnings.lines()[0].find("dummy"), std::string::npos);
        const int clip = audio.loadClip("sounds/aplauds");
        ASSERT_GE(clip, 0);
        audio.playOneShot(clip, 0.5f);
        EXPECT_EQ(audio.playingCount(), 1);
        audio.playMusic("sounds/music", true);
        EXPECT_TRUE(audio.musicPlaying());
        audio.stopMusic();
        EXPECT_FALSE(audio.musicPlaying());
    }
    // Closing gave up the forced dummy driver: without the fallback the same request now fails.
    Audio again(&assets());
    EXPECT_FALSE(again.open(noFallback()));
    EXPECT_TRUE(again.isSilent());
}

bool mixerLibraryLoaded() {
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so asking does not
    // load it. A successful call still adds a reference, which dlclose() gives back.
    void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// A window opens the device after its first frame: the mixer library is not loaded before, and
// the music its first screen asked for starts when the device opens (unless it was stopped).
TEST(AudioOpenLater, MusicAskedForBeforeTheDeviceStartsWithIt) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    // (Another test run in the same process may have opened it already.)
    const bool loadedBefore = mixerLibraryLoaded();
    for (const bool stoppedBefore : {false, true}) {
        SCOPED_TRACE(stoppedBefore ? "stopped before the open" : "still wanted at the open");
        Audio audio(&assets());
        audio.playMusic("sounds/music", true);
        if (stoppedBefore) audio.stopMusic();
        EXPECT_FALSE(audio.musicPlaying());
        // Checked in the first pass only: its open() loads the library, so by the second pass the
        // library may already be there.
        if (!stoppedBefore && !loadedBefore) {
            EXPECT_FALSE(mixerLibraryLoaded());
        }
        ASSERT_TRUE(audio.open());
        EXPECT_TRUE(mixerLibraryLoaded());
        EXPECT_EQ(audio.musicPlaying(), !stoppedBefore);
    }
}

TEST(AudioSilent, EveryCallIsSafeWhenNoDriverOpens) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    Warnings warnings;
    Audio audio(&assets());
    EXPECT_FALSE(audio.open(noFallback()));
    EXPECT_EQ(warnings.lines().size(), 1u);
    EXPECT_TRUE(audio.isSilent());
    EXPECT_EQ(audio.driverName(), "");

    // Clips still resolve, so callers behave the same with or without sound.
    const int clip = audio.loadClip("sounds/click");
    EXPECT_GE(clip, 0);
    EXPECT_EQ(audio.loadClip("sounds/click"), clip);
    audio.playOneShot(clip);
    // An index well past the one clip loaded and a negative one, such as a failed loadClip()
    // returns, have to be ignored.
    audio.playOneShot(clip + 100);
    audio.playOneShot(-1);
    EXPECT_EQ(audio.playingCount(), 0);
    // Settings are stored and read back even though there is no device to apply them to.
    audio.setSourceVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.sourceVolume(), 0.5f);
    EXPECT_TRUE(audio.setMixerParameter("soundVolume", -80.0f));
    EXPECT_EQ(audio.mixerParameter("soundVolume"), std::optional<float>(-80.0f));
    audio.playMusic("sounds/music", true);
    EXPECT_FALSE(audio.musicPlaying());
    audio.setMusicVolume(0.0f);
    audio.stopMusic();
    audio.stopAll();
    audio.close();
    // A second close() has to be harmless. The warning count below stays at the one line from the
    // failed open().
    audio.close();
    EXPECT_EQ(warnings.lines().size(), 1u);
}

TEST(AudioClips, ClipsAreCachedAndAMissingFileLogsOnce) {
    Audio audio(&assets());  // never opened
    Warnings warnings;
    const int click = audio.loadClip("sounds/click");
    // A name resolves with or without its extension; the test does not require both spellings to
    // give the same index.
    const int clickWav = audio.loadClip("sounds/click.wav");
    const int hit = audio.loadClip("sounds/hit");
    EXPECT_GE(click, 0);
    EXPECT_GE(clickWav, 0);
    EXPECT_NE(click, hit);
    EXPECT_EQ(audio.loadClip("sounds/hit"), hit);
    EXPECT_TRUE(warnings.lines().empty());
    EXPECT_EQ(audio.loadClip("sounds/no_such_clip"), -1);
    // The failure is remembered: the repeated request gives -1 again without a second line.
    EXPECT_EQ(audio.loadClip("sounds/no_such_clip"), -1);
    EXPECT_EQ(warnings.lines().size(), 1u);
}

TEST(AudioMixer, OnlyTheSoundVolumeParameterExists) {
    Audio audio;
    EXPECT_EQ(audio.mixerParameter(Audio::kSoundVolume), std::optional<float>(0.0f));
    EXPECT_TRUE(audio.setMixerParameter(Audio::kSoundVolume, 1.0f));
    EXPECT_EQ(audio.mixerParameter(Audio::kSoundVolume), std::optional<float>(1.0f));
    // Created after the valid calls, so the one line counted comes from the unknown name, which is
    // both set and read.
    Warnings warnings;
    EXPECT_FALSE(audio.setMixerParameter("musicVolume", -10.0f));
    EXPECT_EQ(audio.mixerParameter("musicVolume"), std::nullopt);
    EXPECT_EQ(warnings.lines().size(), 1u);
}

TEST(AudioDevice, OnlyOneMixerHoldsTheDevice) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    Audio first(&assets());
    ASSERT_TRUE(first.open());
    Audio second(&assets());
    // Refused although this configuration allows the dummy fallback. The refusal does not stick:
    // the same object opens once the first mixer has let go.
    EXPECT_FALSE(second.open());
    EXPECT_TRUE(second.isSilent());
    first.close();
    EXPECT_TRUE(second.open());
    EXPECT_EQ(second.driverName(), "dummy");
}

}  // namespace
}  // namespace engine
