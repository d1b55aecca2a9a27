/*
 * Builds the run's settings object from two sources: tables written out in code and a JSON text
 * laid over them. FromJson starts with a full set of built-in values, passes each key to a reader
 * that checks the type and writes one member, then checks that the item table and the decorations
 * fit together. Any failure discards the whole attempt with one message, so Create gets either a
 * fully read object or the untouched built-in one, never a mixture. Create then adds the price it
 * was given and hands the object to the engine's registry, where later calls find it.
 */
#include "player/LevelEditorBase.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <functional>
#include <limits>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace player {
namespace {

using nlohmann::json;
using field::ApplyingPrefab;
using field::ItemColor;
using field::ItemKind;
using field::ItemTypes;
using field::Powerups;

// ---- The built-in settings ---------------------------------------------------------------------

std::string lower(std::string_view s) {
    // tolower is undefined for negative values other than EOF, so each char goes through unsigned
    // char first.
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The grid codes; the README's level-format section documents them.
std::vector<ItemKind> builtInItems() {
    // The position in this vector is the grid code, since item() indexes it directly. Inserting or
    // reordering a push would shift every later code, and with it the meaning of existing levels
    // and of the appearBallAfterDestroyNum values below.
    std::vector<ItemKind> t;
    t.push_back({.name = "empty"});  // 0
    for (ItemColor c : field::kPlainColors) {  // 1-6
        const std::string name = lower(field::colorName(c));
        t.push_back({.name = name, .sprite = "ball_" + name, .color = c});
    }
    t.push_back({.name = "random", .sprite = "ball_random", .color = ItemColor::random});                // 7
    t.push_back({.name = "unbreakable", .sprite = "ball_unbreakable", .color = ItemColor::Unbreakable});  // 8
    // The prefab number is i + 1, so code 9 (i = 0) names "cub_1" and code 14 (i = 5) names
    // "cub_6". These must match the keys built by builtInDecorations.
    for (std::size_t i = 0; i < field::kPlainColors.size(); ++i) {  // 9-14
        const std::string name = lower(field::colorName(field::kPlainColors[i]));
        t.push_back({.name = "cub_" + name,
                     .sprite = "ball_" + name,
                     .color = field::kPlainColors[i],
                     .itemType = ItemTypes::Cub,
                     .prefab = "cub_" + std::to_string(i + 1),
                     .applyingPrefab = ApplyingPrefab::Apply});
    }
    for (Powerups p : {Powerups::FIRE, Powerups::GROW, Powerups::WATER, Powerups::TRIPLE}) {  // 15-18
        const std::string name = "powerup_" + lower(field::powerupName(p));
        ItemKind k{.name = name, .sprite = name, .color = ItemColor::random, .itemType = ItemTypes::Extra, .powerUp = p};
        // Of the four powerups, FIRE alone names a decoration; the others leave prefab empty,
        // which checkDecorations accepts.
        if (p == Powerups::FIRE) {
            k.prefab = "flame";
            k.applyingPrefab = ApplyingPrefab::Behind;
        }
        t.push_back(k);
    }
    // An ice ball leaves the plain ball of its own colour: i + 1 is the code of that colour in the
    // 1-6 block. For i = 2 the ice kind has code 21 and its successor is code 3.
    for (std::size_t i = 0; i < field::kPlainColors.size(); ++i) {  // 19-24
        const std::string name = lower(field::colorName(field::kPlainColors[i]));
        t.push_back({.name = "ice_" + name,
                     .sprite = "ball_" + name,
                     .color = field::kPlainColors[i],
                     .itemType = ItemTypes::Breakable,
                     .prefab = "ice_shell",
                     .applyingPrefab = ApplyingPrefab::Apply,
                     .appearBallAfterDestroyNum = static_cast<int>(i) + 1});
    }
    t.push_back({.name = "centre", .sprite = "ball_center", .color = ItemColor::Unbreakable, .itemType = ItemTypes::Rotation});  // 25
    t.push_back({.name = "lightning",  // 26
                 .sprite = "ball_lightning",
                 .color = ItemColor::random,
                 .itemType = ItemTypes::Breakable,
                 .tag = "light"});
    // The successor code 7 is the "random" kind pushed above, so it has to follow that entry if
    // the table is ever rearranged.
    t.push_back({.name = "cloud",  // 27
                 .sprite = "ball_cloud",
                 .color = ItemColor::random,
                 .itemType = ItemTypes::Breakable,
                 .appearBallAfterDestroyNum = 7,
                 .tag = "cloud"});
    return t;
}

std::map<std::string, std::vector<std::string>> builtInDecorations() {
    std::map<std::string, std::vector<std::string>> d;
    // One template for each "cub_" kind, two layers each: "cub_3" becomes "animal_3" with
    // "cub_bubble" drawn over it.
    for (int i = 1; i <= 6; ++i) d["cub_" + std::to_string(i)] = {"animal_" + std::to_string(i), "cub_bubble"};
    d["ice_shell"] = {"ball_breakable_1"};
    d["flame"] = {"flame_decoration"};
    return d;
}

// ---- Reading the JSON --------------------------------------------------------------------------

bool readInt(const json& v, int& out) {
    // A number written with a fraction or exponent is a float to the JSON library, so 5.0 is
    // refused where 5 is accepted.
    if (!v.is_number_integer()) return false;
    const auto n = v.get<long long>();
    // The range is checked in the wider type before narrowing: 3000000000 is refused here instead
    // of being cut down to some other int. As in the other small readers, out stays unchanged on
    // failure.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(n);
    return true;
}

bool readFloat(const json& v, float& out) {
    // Whole numbers pass too, so a file may write 15 as well as 15.0 for a float setting.
    if (!v.is_number()) return false;
    out = v.get<float>();
    return true;
}

bool readBool(const json& v, bool& out) {
    // Numbers are not taken as booleans: 0 and 1 are refused.
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
}

bool readString(const json& v, std::string& out) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
}

std::optional<AdType> adTypeFromJson(const json& v) {
    // An ad type may be given as its number or its name; 1 and "ChartboostInterstitial" mean the
    // same. The upper bound 2 is the last enumerator, so a new ad type needs this bound and the
    // list below extended.
    if (v.is_number_integer()) {
        const auto n = v.get<long long>();
        if (n >= 0 && n <= 2) return static_cast<AdType>(n);
        return std::nullopt;
    }
    if (!v.is_string()) return std::nullopt;
    // Names are compared exactly, including case, with the text adTypeName returns; renaming one
    // there changes what a settings file may contain.
    for (AdType t : {AdType::AdmobInterstitial, AdType::ChartboostInterstitial, AdType::NetworkAdsVideo})
        if (adTypeName(t) == v.get<std::string>()) return t;
    return std::nullopt;
}

std::optional<util::GameState> gameStateFromJson(const json& v) {
    if (v.is_number_integer()) {
        const auto n = v.get<long long>();
        // The names table sets the upper bound, so a number with no named state is refused before
        // the cast.
        if (n >= 0 && n < static_cast<long long>(util::kGameStateNames.size())) return static_cast<util::GameState>(n);
        return std::nullopt;
    }
    if (!v.is_string()) return std::nullopt;
    return util::gameStateFromName(v.get<std::string>());
}

// States in which the player is playing: a full-screen ad there would cover the field.
bool isMidPlay(util::GameState s) {
    using util::GameState;
    // The built-in schedule uses GameOver and WinMenu, neither of which is listed here. A new
    // state that belongs to active play has to be added, or a settings file could schedule an ad
    // in it.
    return s == GameState::Playing || s == GameState::Highscore || s == GameState::OutOfMoves ||
           s == GameState::WinProccess || s == GameState::WaitForTarget2;
}

bool readAdsEvents(const json& v, std::vector<AdItem>& out, std::string& error) {
    if (!v.is_array()) {
        error = "expected an array of ad entries";
        return false;
    }
    // Entries gather in a local list and replace out after the last one has passed, so an error in
    // the third entry does not leave the first two behind.
    std::vector<AdItem> entries;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json& e = v[i];
        // Messages begin with the bracketed index so that describeFailure can put the key directly
        // in front: "[1].adType: ..." becomes "adsEvents[1].adType: ...".
        const std::string at = "[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            error = at + ": expected an object";
            return false;
        }
        AdItem item;
        for (const auto& [key, value] : e.items()) {
            bool ok = false;
            if (key == "gameEvent") {
                auto s = gameStateFromJson(value);
                if ((ok = s.has_value())) item.gameEvent = *s;
            } else if (key == "adType") {
                auto t = adTypeFromJson(value);
                if ((ok = t.has_value())) item.adType = *t;
            } else if (key == "callsTreshold") {
                ok = readInt(value, item.callsTreshold);
            } else if (key == "calls") {
                ok = readInt(value, item.calls);
            } else {
                error = at + "." + key + ": unknown key";
                return false;
            }
            if (!ok) {
                error = at + "." + key + ": " + value.dump() + " is not a valid value";
                return false;
            }
        }
        // The other keys may be left out and keep AdItem's defaults. A missing gameEvent would
        // silently become Loading, so it is an error.
        if (!e.contains("gameEvent")) {
            error = at + ": needs a gameEvent";
            return false;
        }
        if (isMidPlay(item.gameEvent)) {
            error = at + ".gameEvent: " + std::string(util::gameStateName(item.gameEvent)) +
                    " is in the middle of play; interstitials show only between plays";
            return false;
        }
        entries.push_back(item);
    }
    out = std::move(entries);
    return true;
}

bool readDecorations(const json& v, std::map<std::string, std::vector<std::string>>& out, std::string& error) {
    if (!v.is_object()) {
        error = "expected an object of art-layer lists";
        return false;
    }
    std::map<std::string, std::vector<std::string>> decorations;
    for (const auto& [name, layers] : v.items()) {
        std::vector<std::string> list;
        if (layers.is_array())
            for (const json& layer : layers)
                if (layer.is_string() && !layer.get<std::string>().empty()) list.push_back(layer.get<std::string>());
        // Comparing sizes finds bad layers without a flag: ["a", 3] yields a list of 1 against 2
        // elements and is refused. The list.empty() test catches [], where both sizes are 0.
        if (!layers.is_array() || list.size() != layers.size() || list.empty()) {
            error = "." + name + ": expected a non-empty list of art names";
            return false;
        }
        decorations[name] = std::move(list);
    }
    // The map is replaced, not merged: a file that gives "decorations" must list every template
    // its item kinds name, including those the built-in map had.
    out = std::move(decorations);
    return true;
}

using Reader = std::function<bool(const json&, LevelEditorBase&, std::string&)>;

// Turns a plain value reader into a table entry for one member. The reader's error text is left
// empty, which makes describeFailure quote the offending value instead.
template <typename T, typename F>
Reader member(T LevelEditorBase::*slot, F read) {
    // The pointer to member is captured rather than an object, so the one static table serves
    // whichever settings object is passed in.
    return [slot, read](const json& v, LevelEditorBase& s, std::string&) { return read(v, s.*slot); };
}

const std::map<std::string, Reader, std::less<>>& readers() {
    // Built on first use and then shared. A new setting needs an entry here, or FromJson rejects
    // its key as unknown. FailedCost has no entry on purpose of that rule: it comes from Create's
    // argument, and a file naming it fails.
    static const std::map<std::string, Reader, std::less<>> table = {
        {"CapOfLife", member(&LevelEditorBase::CapOfLife, readInt)},
        {"TotalTimeForRestLifeHours", member(&LevelEditorBase::TotalTimeForRestLifeHours, readFloat)},
        {"TotalTimeForRestLifeMin", member(&LevelEditorBase::TotalTimeForRestLifeMin, readFloat)},
        {"TotalTimeForRestLifeSec", member(&LevelEditorBase::TotalTimeForRestLifeSec, readFloat)},
        {"CostIfRefill", member(&LevelEditorBase::CostIfRefill, readInt)},
        {"FirstGems", member(&LevelEditorBase::FirstGems, readInt)},
        {"ExtraFailedMoves", member(&LevelEditorBase::ExtraFailedMoves, readInt)},
        {"ExtraFailedSecs", member(&LevelEditorBase::ExtraFailedSecs, readInt)},
        {"showPopupScores", member(&LevelEditorBase::showPopupScores, readBool)},
        {"enableAdmob", member(&LevelEditorBase::enableAdmob, readBool)},
        {"enableChartboost", member(&LevelEditorBase::enableChartboost, readBool)},
        {"admobAppIDAndroid", member(&LevelEditorBase::admobAppIDAndroid, readString)},
        {"admobInterstitialAndroid", member(&LevelEditorBase::admobInterstitialAndroid, readString)},
        {"admobUIDIOS", member(&LevelEditorBase::admobUIDIOS, readString)},
        {"admobRewardedUIDAndroid", member(&LevelEditorBase::admobRewardedUIDAndroid, readString)},
        {"admobRewardedUIDIOS", member(&LevelEditorBase::admobRewardedUIDIOS, readString)},
        {"adLoadSeconds", member(&LevelEditorBase::adLoadSeconds, readFloat)},
        {"interstitialCloseDelay", member(&LevelEditorBase::interstitialCloseDelay, readFloat)},
        {"rewardedVideoSeconds", member(&LevelEditorBase::rewardedVideoSeconds, readFloat)},
        {"rewardedVideoGems", member(&LevelEditorBase::rewardedVideoGems, readInt)},
        {"androidSharingPath", member(&LevelEditorBase::androidSharingPath, readString)},
        {"iosSharingPath", member(&LevelEditorBase::iosSharingPath, readString)},
        {"adsEvents", [](const json& v, LevelEditorBase& s, std::string& e) { return readAdsEvents(v, s.adsEvents, e); }},
        {"decorations",
         [](const json& v, LevelEditorBase& s, std::string& e) { return readDecorations(v, s.decorations, e); }},
        {"items",
         [](const json& v, LevelEditorBase& s, std::string& e) {
             auto parsed = field::ParseItemKindTable(v, e);
             if (!parsed) return false;
             s.items = std::move(*parsed);
             return true;
         }},
    };
    return table;
}

// Every decoration a kind names must be one the settings define.
std::string checkDecorations(const LevelEditorBase& s) {
    // Runs after all keys are read, because items and decorations depend on each other and either
    // may come from the file while the other is still built in. The first unmatched name is
    // reported.
    for (std::size_t i = 0; i < s.items.size(); ++i) {
        const std::string& prefab = s.items[i].prefab;
        if (!prefab.empty() && !s.decorations.contains(prefab))
            return "items[" + std::to_string(i) + "].prefab: no decoration \"" + prefab + "\" in decorations";
    }
    return {};
}

// "CapOfLife: \"five\" is not a valid value", "adsEvents[1].adType: ...", "items[3].color: ...".
std::string describeFailure(const std::string& key, const json& value, const std::string& why) {
    // An empty reason means a plain reader refused the value; its JSON text is cut to 60
    // characters to keep the log line short.
    if (why.empty()) return key + ": " + value.dump().substr(0, 60) + " is not a valid value";
    if (why.starts_with(key)) return why;  // the item table names itself
    // The nested readers start their reason with an index or a dot, which continues the key
    // without a separator.
    if (why.starts_with("[") || why.starts_with(".")) return key + why;
    return key + ": " + why;
}

}  // namespace

std::string_view adTypeName(AdType t) {
    switch (t) {
        case AdType::AdmobInterstitial: return "AdmobInterstitial";
        case AdType::ChartboostInterstitial: return "ChartboostInterstitial";
        case AdType::NetworkAdsVideo: return "NetworkAdsVideo";
    }
    // Reached for a value outside the enumerators, which a cast from an integer can produce.
    return "unknown";
}

const ItemKind* LevelEditorBase::GetNextBallAfterDestroy(const ItemKind& kind) const {
    // The kind holds its successor as a code, so the table needed to resolve it is passed along.
    return kind.GetNextBallAfterDestroy(items);
}

const ItemKind* LevelEditorBase::item(int code) const {
    // With the built-in table, code 27 is the last valid one and 28 gives nullptr. The pointer
    // refers into items and stays valid as long as that vector is not changed or destroyed.
    if (code < 0 || static_cast<std::size_t>(code) >= items.size()) return nullptr;
    return &items[static_cast<std::size_t>(code)];
}

LevelEditorBase LevelEditorBase::BuiltInDefaults() {
    // Members not assigned here, such as the economy values, take the initialisers in the class.
    LevelEditorBase s;
    s.items = builtInItems();
    s.decorations = builtInDecorations();
    s.adsEvents = {{util::GameState::GameOver, AdType::AdmobInterstitial, 0, 0},
                   {util::GameState::WinMenu, AdType::AdmobInterstitial, 0, 0}};
    s.admobAppIDAndroid = "glimmer-pop-android-app";
    s.admobInterstitialAndroid = "glimmer-pop-android-interstitial";
    s.admobUIDIOS = "glimmer-pop-ios-app";
    s.admobRewardedUIDAndroid = "glimmer-pop-android-rewarded";
    s.admobRewardedUIDIOS = "glimmer-pop-ios-rewarded";
    s.androidSharingPath = "https://glimmer-pop.example/play/android";
    s.iosSharingPath = "https://glimmer-pop.example/play/ios";
    return s;
}

std::optional<LevelEditorBase> LevelEditorBase::FromJson(std::string_view text, std::string& error) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // and is reported through error.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "expected a JSON object";
        return std::nullopt;
    }
    LevelEditorBase s = BuiltInDefaults();
    for (const auto& [key, value] : doc.items()) {
        // Skipped before the lookup, since a comment key would otherwise fail as unknown; its
        // value may be of any type.
        if (key.starts_with("_")) continue;
        auto reader = readers().find(key);
        if (reader == readers().end()) {
            error = key + ": unknown key";
            return std::nullopt;
        }
        std::string why;
        if (!reader->second(value, s, why)) {
            error = describeFailure(key, value, why);
            return std::nullopt;
        }
    }
    if (std::string why = checkDecorations(s); !why.empty()) {
        error = why;
        return std::nullopt;
    }
    return s;
}

LevelEditorBase& LevelEditorBase::Create(const engine::Resources& resources, int fiveBallPrice) {
    // A repeated call ignores its fiveBallPrice: the price from the first creation stays for the
    // run.
    if (LevelEditorBase* existing = THIS()) {
        engine::Log::info("the settings object exists already; a second one is not created");
        return *existing;
    }
    LevelEditorBase settings = BuiltInDefaults();
    if (std::optional<std::string> text = resources.loadText(kResource)) {
        std::string error;
        if (auto loaded = FromJson(*text, error)) settings = std::move(*loaded);
        else
            engine::Log::error("settings \"" + std::string(kResource) + "\": " + error + "; using the built-in settings");
    } else {
        engine::Log::error("settings \"" + std::string(kResource) + "\": no such resource; using the built-in settings");
    }
    // Has to follow the load, which replaces the whole object and would put FailedCost back to its
    // default of 12.
    settings.FailedCost = fiveBallPrice;
    engine::Log::info("RemoteConfig FailedCost " + std::to_string(settings.FailedCost));
    // The registry takes ownership, so the returned reference is valid for as long as it keeps the
    // object.
    return engine::engine().registry().own(std::make_unique<LevelEditorBase>(std::move(settings)));
}

LevelEditorBase& LevelEditorBase::Create(int fiveBallPrice) {
    return Create(engine::engine().resources(), fiveBallPrice);
}

}  // namespace player
