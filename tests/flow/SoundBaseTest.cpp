/*
 * Checks the sound bank and the music player by what they ask of a sound output, which in nearly
 * every test is a fake that records the calls. The output is one static pointer in SoundBase that
 * both components use, so it is set before either is created and cleared before the output object
 * goes away. The packaged manifest is read a second time here and compared with the bank's fields
 * through tables of member pointers. Random choices are compared with a separate generator started
 * from the same seed. The last test repeats the main steps with the real mixer.
 */
#include "flow/SoundBase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "flow/MusicPlayer.h"

namespace flow {
namespace {

// Records what the sound bank asks of the mixer. A path that names no packaged file gets -1, as
// with the real mixer.
class FakeOutput : public engine::SoundOutput {
public:
    // The clip id is the position in paths: the first file gets 0, the next 1, and a path loaded
    // again gets its old id. A missing file is not added, so it takes up no id, though the call is
    // still counted.
    int load(std::string path) override {
        ++loadCalls;
        auto it = std::find(paths.begin(), paths.end(), path);
        if (it != paths.end()) return static_cast<int>(it - paths.begin());
        if (!engine::engine().resources().findFile(path, {""})) return -1;
        paths.push_back(path);
        return static_cast<int>(paths.size()) - 1;
    }
    // Turns the id back into a path so tests can compare file names. at() throws for an unknown
    // id, including -1, so a bank that plays a clip which failed to load cannot go unnoticed.
    void play(int clip, float volumeScale) override {
        played.push_back(paths.at(static_cast<std::size_t>(clip)));
        scales.push_back(volumeScale);
    }
    void setSourceVolume(float volume) override { sourceVolume = volume; }
    void setMixer(std::string_view parameter, float decibels) override { mixer[std::string(parameter)] = decibels; }
    // Each call counts as a start, even with music already on, which lets a test tell "still
    // playing" from "started again".
    void playMusic(std::string path, bool loop) override {
        musicPath = path;
        musicLoop = loop;
        musicOn = true;
        ++musicStarts;
    }
    // Only the flag changes; the last path and loop setting stay readable after the stop.
    void stopMusic() override { musicOn = false; }
    void setMusicVolume(float volume) override { musicVolume = volume; }
    bool musicPlaying() const override { return musicOn; }

    std::vector<std::string> paths;   // by clip id
    std::vector<std::string> played;  // paths, in play order
    std::vector<float> scales;
    int loadCalls = 0;
    // Empty until the bank sends a volume, so a test can tell "never told" from a volume of 0.
    std::optional<float> sourceVolume;
    std::map<std::string, float> mixer;
    std::string musicPath;
    bool musicLoop = false;
    bool musicOn = false;
    int musicStarts = 0;
    std::optional<float> musicVolume;
};

// Counts the log lines of level Warning and above written during its lifetime. Create it just
// before the calls under test, or warnings from the setup are counted too.
class Warnings {
public:
    Warnings() {
        // The sink keeps a pointer to this object, so the destructor has to remove it before the
        // list of lines is gone.
        id_ = engine::Log::addSink([this](engine::LogLevel level, std::string_view text) {
            if (level < engine::LogLevel::Warning) return;
            // Log lines may come from another thread, so writing and counting take the same lock.
            std::lock_guard lock(mutex_);
            lines_.emplace_back(text);
        });
    }
    ~Warnings() { engine::Log::removeSink(id_); }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return lines_.size();
    }

private:
    int id_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// The seed fixes the engine's random generator, which makes the random picks repeatable.
engine::EngineConfig config(std::uint64_t seed) {
    engine::EngineConfig c;
    c.seed = seed;
    c.assetDir = GLIMMER_SOURCE_ASSETS;
    return c;
}

// The packaged manifest, read independently of the sound bank: name -> resource paths.
std::map<std::string, std::vector<std::string>> packagedManifest() {
    // A manifest that cannot be parsed or has no "clips" throws here, so the test fails instead of
    // comparing with an empty map.
    std::ifstream in(std::string(GLIMMER_SOURCE_ASSETS) + "/sounds/sounds.json");
    const auto json = nlohmann::json::parse(in);
    std::map<std::string, std::vector<std::string>> out;
    // Files are listed relative to the sounds folder, so "hit.wav" would become "sounds/hit.wav",
    // the form the bank keeps. A name with an empty list gets no entry at all, because the entry
    // is made with its first file.
    for (const auto& [name, files] : json.at("clips").items())
        for (const auto& f : files) out[name].push_back("sounds/" + f.get<std::string>());
    return out;
}

// The manifest name next to the field that must receive it, so one loop can check all single
// clips. A clip added to the manifest needs a row here or in kLists, or the coverage check fails.
const std::vector<std::pair<std::string, SoundClip SoundBase::*>> kSingles = {
    {"click", &SoundBase::click},           {"black_hole", &SoundBase::black_hole},
    {"bubble_cannon", &SoundBase::bubble_cannon}, {"spark", &SoundBase::spark},
    {"powerup_fill", &SoundBase::powerup_fill}, {"pops", &SoundBase::pops},
    {"wave", &SoundBase::wave},             {"leaf", &SoundBase::leaf},
    {"alert", &SoundBase::alert},           {"kreakWheel", &SoundBase::kreakWheel},
    {"winSound", &SoundBase::winSound},     {"aplauds", &SoundBase::aplauds},
    {"OutOfMoves", &SoundBase::OutOfMoves}, {"gameOver", &SoundBase::gameOver},
    {"coins", &SoundBase::coins},           {"hit", &SoundBase::hit},
    {"star", &SoundBase::star},
};

// The same pairing for names that hold several files, where the order of the files matters because
// callers pick by index.
const std::vector<std::pair<std::string, SoundClipList SoundBase::*>> kLists = {
    {"swish", &SoundBase::swish},
    {"combo", &SoundBase::combo},
    {"powerup_click", &SoundBase::powerup_click},
    {"baby", &SoundBase::baby},
};

// A bank with the fake output and the packaged assets. The members are destroyed in reverse order,
// the fake before the engine, so TearDown has to detach the output while both still exist.
class SoundBaseTest : public testing::Test {
protected:
    void SetUp() override {
        // Comes before the bank is added, because the bank hands its clips to the output as it
        // awakes.
        SoundBase::setOutput(&fake);
        object = engine.world().createObject("SoundBase");
        bank = object->addComponent<SoundBase>();
    }
    void TearDown() override { SoundBase::setOutput(nullptr); }

    engine::Engine engine{config(1234)};
    FakeOutput fake;
    engine::GameObject* object = nullptr;
    SoundBase* bank = nullptr;
};

// Works in both directions: every row of the tables must match the manifest, and every manifest
// name must have a row. The second half catches a new clip that no field receives.
TEST_F(SoundBaseTest, EveryManifestClipLandsInItsNamedField) {
    const auto manifest = packagedManifest();
    std::set<std::string> covered;
    for (const auto& [name, field] : kSingles) {
        SCOPED_TRACE(name);
        ASSERT_EQ(manifest.count(name), 1u);
        // A single field can hold one file only, so a second file under this name would be lost
        // without notice.
        ASSERT_EQ(manifest.at(name).size(), 1u);
        EXPECT_EQ((bank->*field).path, manifest.at(name).front());
        EXPECT_EQ((bank->*field).name, name);
        covered.insert(name);
    }
    for (const auto& [name, field] : kLists) {
        SCOPED_TRACE(name);
        ASSERT_EQ(manifest.count(name), 1u);
        std::vector<std::string> paths;
        for (const auto& clip : bank->*field) paths.push_back(clip.path);
        // Compares whole vectors, so the number and the order of the files must match too.
        EXPECT_EQ(paths, manifest.at(name));
        covered.insert(name);
    }
    for (const auto& [name, files] : manifest) {
        EXPECT_EQ(covered.count(name), 1u) << "no field for " << name;
        ASSERT_NE(bank->clips(name), nullptr);
        EXPECT_EQ(bank->clips(name)->size(), files.size());
    }
    EXPECT_GE(bank->combo.size(), 5u);
    EXPECT_EQ(bank->musicPath(), "sounds/music.wav");
    // Every clip was handed to the output at awake, so decoding does not wait for the first play.
    for (const auto& [name, files] : manifest)
        for (const auto& f : files) EXPECT_NE(std::find(fake.paths.begin(), fake.paths.end(), f), fake.paths.end()) << f;
}

TEST_F(SoundBaseTest, PlayOneShotPlaysTheClipsFile) {
    for (const auto& [name, field] : kSingles) {
        bank->PlayOneShot(bank->*field);
        ASSERT_FALSE(fake.played.empty());
        EXPECT_EQ(fake.played.back(), (bank->*field).path) << name;
    }
    // One play for each call: a clip played twice would pass the check of the last entry but not
    // this one.
    EXPECT_EQ(fake.played.size(), kSingles.size());
    for (float s : fake.scales) EXPECT_EQ(s, 1.0f);
}

TEST_F(SoundBaseTest, PlayOneShotOfAListPlaysTheIndexedEntry) {
    for (const auto& [name, field] : kLists) {
        const SoundClipList& list = bank->*field;
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            bank->PlayOneShot(list, i);
            EXPECT_EQ(fake.played.back(), list[static_cast<std::size_t>(i)].path) << name << " " << i;
        }
    }
    // The size of the list and -1 are the nearest indexes outside it. Each must play nothing and
    // log one warning, so the count ends at 2.
    const std::size_t before = fake.played.size();
    Warnings warnings;
    bank->PlayOneShot(bank->swish, static_cast<int>(bank->swish.size()));
    bank->PlayOneShot(bank->swish, -1);
    EXPECT_EQ(fake.played.size(), before);
    EXPECT_EQ(warnings.count(), 2u);
}

// Plays `draws` random entries of the combo list and returns the index of each one played.
std::vector<int> randomComboDraws(std::uint64_t seed, int draws, engine::SoundOutput* output) {
    // Every call has an engine of its own, so the generator starts from the seed again and earlier
    // tests have no influence.
    engine::Engine engine(config(seed));
    SoundBase::setOutput(output);
    auto* bank = engine.world().createObject("SoundBase")->addComponent<SoundBase>();
    // Null when there is no output, which selects the second mode: nothing can be looked up, and
    // the result is a single number that shows how far the generator has moved.
    FakeOutput* fake = dynamic_cast<FakeOutput*>(output);
    std::vector<int> indexes;
    for (int i = 0; i < draws; ++i) {
        bank->PlaySoundsRandom(bank->combo);
        if (!fake) continue;
        // The fake knows only paths, so the index is found by searching for the last one played.
        // This works as long as no file stands twice in the list; the first match would win.
        auto it = std::find_if(bank->combo.begin(), bank->combo.end(),
                               [&](const SoundClip& c) { return c.path == fake->played.back(); });
        indexes.push_back(static_cast<int>(it - bank->combo.begin()));
    }
    if (!fake) indexes.push_back(engine.random().range(0, 1000000));  // where the generator stands
    SoundBase::setOutput(nullptr);
    return indexes;
}

TEST(SoundBaseRandom, DrawsStayInRangeAndFollowTheSeededGenerator) {
    constexpr int kDraws = 400;
    FakeOutput fake;
    const std::vector<int> drawn = randomComboDraws(77, kDraws, &fake);
    ASSERT_EQ(drawn.size(), static_cast<std::size_t>(kDraws));
    const int n = static_cast<int>(packagedManifest().at("combo").size());
    std::vector<int> seen(static_cast<std::size_t>(n), 0);
    // A second generator with the same seed, asked for the same range in the same order. One extra
    // or missing draw in the bank would shift all later numbers and fail the comparison.
    engine::Random reference(77);
    for (int index : drawn) {
        ASSERT_GE(index, 0);
        ASSERT_LT(index, n);
        ++seen[static_cast<std::size_t>(index)];
        EXPECT_EQ(index, reference.range(0, n));  // one uniform draw per call, nothing else
    }
    // Half of an even share is the lower limit: with five entries 400 / 5 / 2 = 40, so each must
    // come up more than 40 times.
    for (int count : seen) EXPECT_GT(count, kDraws / n / 2);  // every entry comes up

    // The same seed must repeat the whole sequence and a different seed must not, which rules out
    // a generator that ignores its seed.
    FakeOutput again;
    EXPECT_EQ(randomComboDraws(77, kDraws, &again), drawn);
    FakeOutput other;
    EXPECT_NE(randomComboDraws(78, kDraws, &other), drawn);
}

TEST(SoundBaseRandom, ASilentBankDrawsTheSameNumbers) {
    // Without an output the draws still happen, so a run does not depend on the sound device.
    const std::vector<int> silent = randomComboDraws(5, 50, nullptr);
    engine::Random reference(5);
    // Fifty draws are thrown away to bring the reference to where the bank's fifty silent picks
    // left the engine's generator. The next number then has to agree.
    for (int i = 0; i < 50; ++i) reference.range(0, 5);
    EXPECT_EQ(silent.back(), reference.range(0, 1000000));
}

TEST_F(SoundBaseTest, PlayLimitSoundRefusesARepeatForOneHundredthOfASecond) {
    EXPECT_TRUE(bank->PlayLimitSound(bank->bubble_cannon));
    EXPECT_TRUE(bank->isLimited(bank->bubble_cannon));
    // No time has passed since the first play, so the repeat is refused and the fake must not hear
    // it.
    EXPECT_FALSE(bank->PlayLimitSound(bank->bubble_cannon));
    EXPECT_TRUE(bank->PlayLimitSound(bank->spark));  // another clip is not held back
    EXPECT_EQ(fake.played, (std::vector<std::string>{bank->bubble_cannon.path, bank->spark.path}));

    // Slow time down so several frames fall inside the 0.01 s window.
    engine.setTimeScale(0.1f);
    // Game time in microseconds, still that of the first play, since no frame has run. The 10000
    // below is therefore the 0.01 s limit.
    const std::int64_t listedAt = engine.timeUs();
    int framesRefused = 0;
    for (;;) {
        engine.frame();
        // Leaves before trying to play, so the clip is not used up in the frame that ends the
        // limit and can be checked after the loop.
        if (engine.timeUs() - listedAt >= 10000) break;
        EXPECT_FALSE(bank->PlayLimitSound(bank->bubble_cannon)) << engine.timeUs() - listedAt;
        ++framesRefused;
    }
    EXPECT_GE(framesRefused, 4);
    // The clip is free 0.01 s after the play that succeeded, although it was asked for in every
    // frame between: a refused try does not extend the limit.
    EXPECT_FALSE(bank->isLimited(bank->bubble_cannon));
    EXPECT_TRUE(bank->PlayLimitSound(bank->bubble_cannon));
    EXPECT_EQ(std::count(fake.played.begin(), fake.played.end(), bank->bubble_cannon.path), 2);
}

TEST_F(SoundBaseTest, PlayLimitSoundAtNormalSpeedAllowsTheNextFrame) {
    EXPECT_TRUE(bank->PlayLimitSound(bank->bubble_cannon));
    EXPECT_FALSE(bank->PlayLimitSound(bank->bubble_cannon));
    // One frame at normal speed is longer than 0.01 s, so in ordinary play the limit only stops
    // repeats within the same frame.
    engine.frame();
    EXPECT_TRUE(bank->PlayLimitSound(bank->bubble_cannon));
    EXPECT_EQ(std::count(fake.played.begin(), fake.played.end(), bank->bubble_cannon.path), 2);
}

TEST_F(SoundBaseTest, VolumeAndTheMixerParameterReachTheOutput) {
    struct Case {
        float volume;
        float wantVolume;
        float decibels;
    };
    // The game's two settings (on: 1 and 1 dB; off: 0 and -80 dB), and a volume out of range.
    for (const Case& c : std::vector<Case>{{1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, -80.0f}, {2.0f, 1.0f, 0.0f}}) {
        bank->setVolume(c.volume);
        bank->SetMixerFloat("soundVolume", c.decibels);
        EXPECT_EQ(bank->volume(), c.wantVolume);
        EXPECT_EQ(fake.sourceVolume, c.wantVolume);
        EXPECT_EQ(fake.mixer.at("soundVolume"), c.decibels);
        EXPECT_EQ(bank->GetMixerFloat("soundVolume"), c.decibels);
    }
    Warnings warnings;
    // An unknown parameter is neither kept nor passed on. The single warning comes from setting
    // it; asking for it just returns no value.
    bank->SetMixerFloat("noSuchParameter", 3.0f);
    EXPECT_EQ(bank->GetMixerFloat("noSuchParameter"), std::nullopt);
    EXPECT_EQ(fake.mixer.count("noSuchParameter"), 0u);
    EXPECT_EQ(warnings.count(), 1u);

    // A new output hears the bank's current settings.
    bank->setVolume(0.0f);
    bank->SetMixerFloat("soundVolume", -80.0f);
    FakeOutput next;
    // Setting an output sends it the current volume and mixer values at once, without another call
    // to the bank.
    SoundBase::setOutput(&next);
    EXPECT_EQ(next.sourceVolume, 0.0f);
    EXPECT_EQ(next.mixer.at("soundVolume"), -80.0f);
    // Clip ids belong to the output that gave them, and the new one starts with none. The clip can
    // play only if the bank has loaded its files into the new output.
    bank->PlayOneShot(bank->click);
    EXPECT_EQ(next.played, std::vector<std::string>{bank->click.path});
}

TEST_F(SoundBaseTest, ASecondBankDestroysItsOwnObject) {
    engine::GameObject* second = engine.world().createObject("SecondBank");
    second->addComponent<SoundBase>();
    // The first bank stays the instance from the start. The second object is still in the world at
    // this point and is gone after the next frame.
    EXPECT_EQ(SoundBase::Instance(), bank);
    engine.frame();
    EXPECT_EQ(engine.world().find("SecondBank"), nullptr);
    EXPECT_EQ(SoundBase::Instance(), bank);
}

TEST_F(SoundBaseTest, TheBankSurvivesASceneLoad) {
    engine.world().registerScene("map", [](engine::World& w) { w.createObject("MapThing"); });
    engine::GameObject* sceneObject = engine.world().createObject("SceneThing");
    // The load is carried out during the next frame. The ordinary object shows that the old scene
    // was really cleared, so the bank's survival means something.
    engine.world().loadScene("map");
    engine.frame();
    EXPECT_EQ(engine.world().find("SceneThing"), nullptr);
    EXPECT_NE(engine.world().find("MapThing"), nullptr);
    EXPECT_EQ(engine.world().find("SoundBase"), object);
    EXPECT_EQ(SoundBase::Instance(), bank);
    (void)sceneObject;
    // The surviving bank must still have its clips and its output, not just its object.
    bank->PlayOneShot(bank->hit);
    EXPECT_EQ(fake.played.back(), bank->hit.path);
}

TEST_F(SoundBaseTest, WithoutOutputEveryCallIsSafe) {
    SoundBase::setOutput(nullptr);
    bank->PlayOneShot(bank->click);
    bank->PlayOneShot(bank->combo, 2);
    bank->PlaySoundsRandom(bank->baby);
    // The limit is kept by the bank, not by the output, so the first call counts as played and the
    // second is refused even in silence.
    EXPECT_TRUE(bank->PlayLimitSound(bank->bubble_cannon));
    EXPECT_FALSE(bank->PlayLimitSound(bank->bubble_cannon));
    bank->setVolume(0.5f);
    bank->SetMixerFloat("soundVolume", -80.0f);
    engine.runFrames(3);
    EXPECT_TRUE(fake.played.empty());
    // The settings are remembered without an output, ready for one that is set later.
    EXPECT_EQ(bank->volume(), 0.5f);
    EXPECT_EQ(bank->GetMixerFloat("soundVolume"), -80.0f);
}

TEST(SoundBaseManifest, ABrokenOrIncompleteManifestLeavesSilentClips) {
    struct Case {
        const char* name;
        const char* text;
        bool clickValid;
    };
    const std::vector<Case> cases = {
        {"not json", "{ clips: nope", false},
        {"no clips", R"({"music": "music.wav"})", false},
        {"a missing file", R"({"clips": {"click": ["no_such_file.wav"]}})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine engine(config(1));
        // Replaces the manifest text before the bank is created, since the bank reads it as it
        // awakes.
        engine.resources().overrideText(std::string(SoundBase::kManifest), c.text);
        FakeOutput fake;
        SoundBase::setOutput(&fake);
        Warnings warnings;
        auto* bank = engine.world().createObject("SoundBase")->addComponent<SoundBase>();
        EXPECT_GT(warnings.count(), 0u);
        EXPECT_EQ(bank->click.valid(), c.clickValid);
        EXPECT_TRUE(bank->combo.empty());
        // A clip, a list and a limited clip are each tried, because an invalid clip and an empty
        // list take different ways to silence.
        bank->PlayOneShot(bank->click);
        bank->PlaySoundsRandom(bank->combo);
        bank->PlayLimitSound(bank->spark);
        EXPECT_TRUE(fake.played.empty());
        // The fake is destroyed before the engine at the end of the pass, so the bank must not
        // keep it as its output.
        SoundBase::setOutput(nullptr);
    }
}

// No sound bank here: the player reaches the output through SoundBase's static pointer, which
// works without an instance.
class MusicPlayerTest : public testing::Test {
protected:
    void SetUp() override { SoundBase::setOutput(&fake); }
    void TearDown() override { SoundBase::setOutput(nullptr); }

    // Adding the component starts the music, so the "Music" preference has to be set before this
    // call. The object is kept so that tests can hide or destroy it.
    MusicPlayer* addMusic() {
        music = engine.world().createObject(std::string(MusicPlayer::kObjectName));
        return music->addComponent<MusicPlayer>();
    }

    engine::Engine engine{config(3)};
    FakeOutput fake;
    engine::GameObject* music = nullptr;
};

TEST_F(MusicPlayerTest, PlaysTheLoopWithTheStoredVolume) {
    struct Case {
        std::optional<float> stored;
        float volume;
    };
    // Absent, the key reads as 0.0; a new profile stores 1.0.
    for (const Case& c : std::vector<Case>{{std::nullopt, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}}) {
        if (c.stored)
            engine.prefs().setFloat("Music", *c.stored);
        else
            engine.prefs().deleteKey("Music");
        // Playing and audible are separate: with a stored volume of 0 the loop still runs, so
        // turning the volume up later needs no new start.
        auto* player = addMusic();
        EXPECT_TRUE(player->isPlaying());
        EXPECT_EQ(player->volume(), c.volume);
        EXPECT_EQ(fake.musicVolume, c.volume);
        EXPECT_EQ(fake.musicPath, "sounds/music.wav");
        EXPECT_TRUE(fake.musicLoop);
        // The object goes away by the end of the frame below, and the player must stop the music
        // with it. This also clears the way for the next pass.
        engine.world().destroy(music);
        engine.frame();
        EXPECT_FALSE(fake.musicOn);
    }
}

TEST_F(MusicPlayerTest, StopsWhenHiddenOrDisabledAndResumesWhenShown) {
    engine.prefs().setFloat("Music", 1.0f);
    auto* player = addMusic();
    EXPECT_TRUE(fake.musicOn);
    // Hiding the object and disabling the component are tested apart, since either alone has to
    // stop the music and undoing it has to start it again.
    music->setActive(false);
    EXPECT_FALSE(fake.musicOn);
    EXPECT_FALSE(player->isPlaying());
    player->play();  // a hidden source does not start
    EXPECT_FALSE(fake.musicOn);
    music->setActive(true);
    EXPECT_TRUE(fake.musicOn);
    player->setEnabled(false);
    EXPECT_FALSE(fake.musicOn);
    player->setEnabled(true);
    EXPECT_TRUE(fake.musicOn);
    // Remembers the count, because musicOn would be true after a restart as well.
    const int starts = fake.musicStarts;
    player->play();  // already playing: not restarted
    EXPECT_EQ(fake.musicStarts, starts);
}

TEST_F(MusicPlayerTest, VolumeChangesReachThePlayingMusic) {
    engine.prefs().setFloat("Music", 1.0f);
    auto* player = addMusic();
    // The new volume must reach the output at once, without a restart or a frame in between.
    player->setVolume(0.0f);
    EXPECT_EQ(fake.musicVolume, 0.0f);
    player->setVolume(0.25f);
    EXPECT_EQ(fake.musicVolume, 0.25f);
    EXPECT_EQ(player->volume(), 0.25f);
}

TEST_F(MusicPlayerTest, AgainstTheRealMixerOnTheDummyDriver) {
    engine::Audio audio(&engine.resources());
    // A machine without an audio driver skips the test. The fake is still the output then, and
    // TearDown detaches it.
    if (!audio.open()) GTEST_SKIP() << "no audio driver at all";
    SoundBase::setOutput(&audio);
    engine.prefs().setFloat("Music", 1.0f);
    auto* player = addMusic();
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_TRUE(player->isPlaying());
    music->setActive(false);
    EXPECT_FALSE(audio.musicPlaying());

    auto* bank = engine.world().createObject("SoundBase")->addComponent<SoundBase>();
    bank->PlayOneShot(bank->aplauds);
    // The music was stopped above, so the one sound counted is the clip just played.
    EXPECT_EQ(audio.playingCount(), 1);
    // The mixer is local to this test and ends before TearDown runs, so it is detached here.
    SoundBase::setOutput(nullptr);
}

}  // namespace
}  // namespace flow
