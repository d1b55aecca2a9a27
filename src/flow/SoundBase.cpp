/*
 * Turns a JSON manifest into lists of clip paths and plays them through whichever sound output is
 * registered. On waking, the bank registers itself, reads the manifest into clips_ and copies the
 * entries into its named fields. Calls by name go through two tables to a field, then to the
 * PlayOneShot family, and end in play, the one place that starts a sound. Volume and mixer values
 * are stored in the bank first and forwarded when an output exists, so they can be set while there
 * is none. The output and the bank may arrive in either order, since setOutput and awake both push
 * the volume and preload the clips.
 */
#include "flow/SoundBase.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace flow {

// The output is registered even when it is null or no bank exists yet; a bank that wakes later
// finds it through output(). With both present, loading every clip now spares the first play of
// each the wait.
void SoundBase::setOutput(engine::SoundOutput* output) {
    if (!engine::Engine::exists()) return;
    engine::engine().registry().set<engine::SoundOutput>(output);
    SoundBase* bank = Instance();
    if (!output || !bank) return;
    output->setSourceVolume(bank->volume_);
    for (const auto& [name, decibels] : bank->mixer_) output->setMixer(name, decibels);
    for (const auto& [name, list] : bank->clips_)
        for (const auto& clip : list) output->load(clip.path);
}

engine::SoundOutput* SoundBase::output() { return engine::registered<engine::SoundOutput>(); }

void SoundBase::awake() {
    // A duplicate leaves before it fills either registry entry, so its own onDestroy resets two
    // empty optionals and the first bank stays registered.
    if (Instance() && Instance() != this) {
        engine::Log::info("a second sound bank on \"" + gameObject().name() + "\" removes its object");
        world().destroy(&gameObject());
        return;
    }
    // Two entries for one object: flow code finds it as SoundBase, and code that knows just the
    // interface finds it as util::GameSounds.
    instanceEntry_.emplace(world().engine().registry(), this);
    soundsEntry_.emplace(world().engine().registry(), this);
    world().keepAcrossLoads(&gameObject());
    // The order matters: assignFields copies out of clips_, which loadManifest fills.
    loadManifest();
    assignFields();
    if (engine::SoundOutput* out = output()) {
        out->setSourceVolume(volume_);
        for (const auto& [name, list] : clips_)
            for (const auto& clip : list) out->load(clip.path);
    }
}

// Without the clear, a path whose sequence was cut off would stay listed, and PlayLimitSound would
// refuse that clip from then on.
void SoundBase::onDisable() {
    // The sequences that unlist limited clips end with the object's deactivation.
    limited_.clear();
}

void SoundBase::onDestroy() {
    soundsEntry_.reset();
    instanceEntry_.reset();
}

void SoundBase::loadManifest() {
    // Emptied before anything can fail, so each early return leaves a bank without sounds rather
    // than one with old entries.
    clips_.clear();
    musicPath_.clear();
    auto text = world().engine().resources().loadText(kManifest);
    if (!text) {
        engine::Log::warning("sound bank: no sound manifest \"" + std::string(kManifest) + "\"; no sounds");
        return;
    }
    // The last argument turns exceptions off: malformed text gives a discarded value, which the
    // next check catches.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        engine::Log::warning("sound bank: the sound manifest is not a JSON object; no sounds");
        return;
    }
    const std::string folder(kFolder);
    if (auto clips = json.find("clips"); clips != json.end() && clips->is_object()) {
        for (const auto& [name, files] : clips->items()) {
            // A string gives a list of one, an array gives one clip for each string in it, and
            // other values give an empty list. For example, "click": "a.wav" becomes one clip
            // named click with the path sounds/a.wav.
            SoundClipList list;
            if (files.is_string()) {
                list.push_back({name, folder + files.get<std::string>()});
            } else if (files.is_array()) {
                for (const auto& file : files)
                    if (file.is_string()) list.push_back({name, folder + file.get<std::string>()});
            }
            if (list.empty()) engine::Log::warning("sound bank: clip \"" + name + "\" names no file");
            // An empty list is stored too, so clips() still finds the name and assignFields does
            // not warn about it a second time.
            clips_[name] = std::move(list);
        }
    } else {
        engine::Log::warning("sound bank: the sound manifest has no \"clips\" object");
    }
    if (auto music = json.find("music"); music != json.end() && music->is_string())
        musicPath_ = folder + music->get<std::string>();
}

void SoundBase::assignFields() {
    // A single field takes the first entry of its list. When there is none it keeps its name but
    // has an empty path, so valid() is false and play skips it.
    auto single = [this](SoundClip& field, std::string_view name) {
        const SoundClipList* list = clips(name);
        field = list && !list->empty() ? list->front() : SoundClip{std::string(name), {}};
        if (!list) engine::Log::warning("sound bank: the manifest has no clip \"" + std::string(name) + "\"");
    };
    auto many = [this](SoundClipList& field, std::string_view name) {
        const SoundClipList* list = clips(name);
        field = list ? *list : SoundClipList{};
        if (!list) engine::Log::warning("sound bank: the manifest has no clip list \"" + std::string(name) + "\"");
    };
    single(click, "click");
    many(swish, "swish");
    single(black_hole, "black_hole");
    single(bubble_cannon, "bubble_cannon");
    many(combo, "combo");
    single(spark, "spark");
    single(powerup_fill, "powerup_fill");
    many(powerup_click, "powerup_click");
    single(pops, "pops");
    single(wave, "wave");
    single(leaf, "leaf");
    single(alert, "alert");
    many(baby, "baby");
    single(kreakWheel, "kreakWheel");
    single(winSound, "winSound");
    single(aplauds, "aplauds");
    single(OutOfMoves, "OutOfMoves");
    single(gameOver, "gameOver");
    single(coins, "coins");
    single(hit, "hit");
    single(star, "star");
}

namespace {

// Maps names to members for playClip and playLimitedClip. A new single clip needs a row here as
// well as a line in assignFields; without the row, a call by name logs a warning and plays
// nothing.
constexpr std::pair<std::string_view, SoundClip SoundBase::*> kClipFields[] = {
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
// The same for list fields. The two tables are searched separately, so asking playClip for "swish"
// finds nothing even though the list exists.
constexpr std::pair<std::string_view, SoundClipList SoundBase::*> kListFields[] = {
    {"swish", &SoundBase::swish},
    {"combo", &SoundBase::combo},
    {"powerup_click", &SoundBase::powerup_click},
    {"baby", &SoundBase::baby},
};

}  // namespace

// The result points into this bank, so it is good only as long as the bank lives.
const SoundClip* SoundBase::clipField(std::string_view name) const {
    for (const auto& [fieldName, field] : kClipFields)
        if (fieldName == name) return &(this->*field);
    engine::Log::warning("sound bank: no clip \"" + std::string(name) + "\"");
    return nullptr;
}

const SoundClipList* SoundBase::listField(std::string_view name) const {
    for (const auto& [fieldName, field] : kListFields)
        if (fieldName == name) return &(this->*field);
    engine::Log::warning("sound bank: no clip list \"" + std::string(name) + "\"");
    return nullptr;
}

void SoundBase::playClip(std::string_view clip) {
    if (const SoundClip* field = clipField(clip)) PlayOneShot(*field);
}

void SoundBase::playClipOf(std::string_view list, int index) {
    if (const SoundClipList* field = listField(list)) PlayOneShot(*field, index);
}

void SoundBase::playRandomClipOf(std::string_view list) {
    if (const SoundClipList* field = listField(list)) PlaySoundsRandom(*field);
}

// False covers an unknown name, a clip without a path and a clip still listed as limited.
bool SoundBase::playLimitedClip(std::string_view clip) {
    const SoundClip* field = clipField(clip);
    return field && PlayLimitSound(*field);
}

int SoundBase::clipCount(std::string_view list) const {
    const SoundClipList* field = listField(list);
    return field ? static_cast<int>(field->size()) : 0;
}

// The map's transparent comparator lets a string_view be looked up without building a string.
const SoundClipList* SoundBase::clips(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

// Loads by path on every play and uses the id it gets back; a negative id is skipped silently.
void SoundBase::play(const SoundClip& clip) {
    engine::SoundOutput* out = output();
    if (!out || !clip.valid()) return;
    const int id = out->load(clip.path);
    if (id >= 0) out->play(id, 1.0f);
}

void SoundBase::PlayOneShot(const SoundClip& clip) { play(clip); }

void SoundBase::PlayOneShot(const SoundClipList& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) {
        // The name comes from the first entry, so it is left out for an empty list, where front()
        // would be undefined.
        engine::Log::warning("sound bank: no entry " + std::to_string(index) + " in a list of " +
                             std::to_string(list.size()) + (list.empty() ? "" : " (\"" + list.front().name + "\")"));
        return;
    }
    play(list[static_cast<std::size_t>(index)]);
}

void SoundBase::PlaySoundsRandom(const SoundClipList& list) {
    if (list.empty()) return;
    // The index is drawn before play looks for an output, so a silent run takes the same numbers
    // from the generator. An empty list has returned already and takes none.
    const int index = world().engine().random().range(0, static_cast<int>(list.size()));
    play(list[static_cast<std::size_t>(index)]);
}

bool SoundBase::isLimited(const SoundClip& clip) const {
    return std::find(limited_.begin(), limited_.end(), clip.path) != limited_.end();
}

// Limiting goes by path, so two clips that share a file block each other. True means the clip was
// accepted, even when no output is there to sound it.
bool SoundBase::PlayLimitSound(const SoundClip& clip) {
    if (!clip.valid() || isLimited(clip)) return false;
    limited_.push_back(clip.path);
    play(clip);
    // A result of 0 is taken as no sequence started. Nothing would then unlist the path later, so
    // it comes off at once.
    if (startCoroutine(unlistLater(clip.path)) == 0) std::erase(limited_, clip.path);
    return true;
}

// The path is taken by value because the coroutine resumes after the caller's reference may have
// gone. It may also find nothing to erase, as onDisable can have emptied the list.
engine::Task SoundBase::unlistLater(std::string path) {
    co_await engine::seconds(kLimitSeconds);
    if (auto it = std::find(limited_.begin(), limited_.end(), path); it != limited_.end()) limited_.erase(it);
}

void SoundBase::setVolume(float volume) {
    // A request for 1.7 is stored as 1, so volume() returns the clamped value and not the
    // requested one.
    volume_ = engine::clamp01(volume);
    if (engine::SoundOutput* out = output()) out->setSourceVolume(volume_);
}

// Changes existing parameters only and adds none. As mixer_ starts with just "soundVolume", other
// names are logged and dropped.
void SoundBase::SetMixerFloat(std::string_view name, float decibels) {
    auto it = mixer_.find(name);
    if (it == mixer_.end()) {
        engine::Log::warning("sound bank: no mixer parameter \"" + std::string(name) + "\"");
        return;
    }
    it->second = decibels;
    if (engine::SoundOutput* out = output()) out->setMixer(name, decibels);
}

std::optional<float> SoundBase::GetMixerFloat(std::string_view name) const {
    auto it = mixer_.find(name);
    if (it == mixer_.end()) return std::nullopt;
    return it->second;
}

}  // namespace flow
