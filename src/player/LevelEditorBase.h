#pragma once
// The game settings object: economy tuning, the item-kind table behind the grid codes, the
// decoration templates the kinds name, the ad settings and the sharing links. One per run (owned
// by the engine's registry, reached through THIS()), created by the first player profile from the packaged resource "LevelEditorBase"
// (assets/LevelEditorBase.json) and kept for the whole run. Its content is authored, not
// computed; nothing in it changes after creation.
//
// A settings file that is missing or damaged (not JSON, a value of the wrong type, an unknown key,
// an item table the game cannot play with) is logged and the built-in settings are used instead;
// they equal the shipped file. A key the file leaves out keeps its built-in value. Keys beginning
// with "_" are comments.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "util/ItemKind.h"
#include "util/GameState.h"

namespace engine {
class Resources;
}

namespace player {

// Interstitial kinds of an ad-schedule entry; only AdmobInterstitial entries show anything.
enum class AdType { AdmobInterstitial = 0, ChartboostInterstitial = 1, NetworkAdsVideo = 2 };

std::string_view adTypeName(AdType t);

// One entry of the interstitial schedule: a change to `gameEvent` may show an ad of `adType`.
struct AdItem {
    util::GameState gameEvent = util::GameState::Loading;
    AdType adType = AdType::AdmobInterstitial;
    int callsTreshold = 0;  // not used
    int calls = 0;          // not used

    bool operator==(const AdItem&) const = default;
};

class LevelEditorBase {
public:
    static constexpr std::string_view kResource = "LevelEditorBase";
    static constexpr int kDefaultFiveBallPrice = 12;

    // The settings of the run, or none before the first profile has created them.
    static LevelEditorBase* THIS() { return engine::registered<LevelEditorBase>(); }

    // ---- Economy (the profile, the shops, the continue offer) ----
    int CapOfLife = 5;
    float TotalTimeForRestLifeHours = 0;
    float TotalTimeForRestLifeMin = 15;
    float TotalTimeForRestLifeSec = 60;
    int CostIfRefill = 12;
    int FirstGems = 20;
    int FailedCost = kDefaultFiveBallPrice;  // taken from the remote "Five_Ball_Price" at creation
    int ExtraFailedMoves = 5;
    int ExtraFailedSecs = 30;  // no behaviour uses it

    // ---- Play field ----
    std::vector<field::ItemKind> items;  // indexed by grid code
    // Decoration templates by the name an ItemKind's `prefab` gives: art layers drawn in order.
    std::map<std::string, std::vector<std::string>> decorations;
    bool showPopupScores = true;

    // ---- Ads ----
    bool enableAdmob = true;
    bool enableChartboost = false;
    std::vector<AdItem> adsEvents;
    std::string admobAppIDAndroid;
    std::string admobInterstitialAndroid;
    std::string admobUIDIOS;
    std::string admobRewardedUIDAndroid;
    std::string admobRewardedUIDIOS;  // not used
    // The in-house ad layer: seconds an ad takes to load, before an interstitial can be closed,
    // and of a rewarded video.
    float adLoadSeconds = 0.6f;
    float interstitialCloseDelay = 2.0f;
    float rewardedVideoSeconds = 10.0f;
    int rewardedVideoGems = 6;  // what a video in the gem shop gives

    // ---- Sharing ----
    std::string androidSharingPath;
    std::string iosSharingPath;

    // The kind that takes a destroyed ball's place (kind.appearBallAfterDestroyNum), or nullptr.
    const field::ItemKind* GetNextBallAfterDestroy(const field::ItemKind& kind) const;
    // The kind of a grid code, or nullptr outside the table.
    const field::ItemKind* item(int code) const;

    // Creates the settings of the running engine from the resource, unless they exist already (then
    // they are returned unchanged). FailedCost takes `fiveBallPrice`, the remote configuration's
    // continue price.
    static LevelEditorBase& Create(const engine::Resources& resources, int fiveBallPrice = kDefaultFiveBallPrice);
    // The same with the resources of the running engine.
    static LevelEditorBase& Create(int fiveBallPrice = kDefaultFiveBallPrice);

    // Settings from the JSON text of the resource; nullopt and the reason on failure.
    static std::optional<LevelEditorBase> FromJson(std::string_view text, std::string& error);
    // The settings the game ships with, without reading any file.
    static LevelEditorBase BuiltInDefaults();

    bool operator==(const LevelEditorBase&) const = default;
};

}  // namespace player
