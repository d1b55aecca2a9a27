// The interstitial schedule: the first matching state change of a run shows an interstitial, then
// every (remote interval + 1)-th one; a state listed twice advances the count twice. The SDK here
// is a stand-in whose interstitial is always loaded and counts its shows.

#include <gtest/gtest.h>

#include "ads/AdsEvents.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "flow/GameEvent.h"
#include "player/LevelEditorBase.h"
#include "services/FirebaseManager.h"

namespace ads {
namespace {

// A global rather than a member, because CreateInterstitial hands out separate objects and the
// count has to run on across them; the test sets it back to 0 before each case.
int shows = 0;

class AlwaysLoaded : public InterstitialAd {
public:
    void LoadAd(const AdRequest&) override {}
    bool IsLoaded() const override { return true; }
    // Adds to the shared count and reports success, since the count is above 0 once incremented.
    bool Show() override { return ++shows > 0; }
    void Destroy() override {}
    std::string MediationAdapterClassName() const override { return "Test"; }
};

// Reports nothing loaded and refuses to show, so the video side cannot add to the count under
// test.
class NeverLoadedVideo : public RewardBasedVideoAd {
public:
    void LoadAd(const AdRequest&, const std::string&) override {}
    bool IsLoaded() const override { return false; }
    bool Show() override { return false; }
    std::string MediationAdapterClassName() const override { return "Test"; }
};

class CountingSdk : public AdSdk {
public:
    void Initialize(const std::string&) override {}
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string&) override {
        return std::make_unique<AlwaysLoaded>();
    }
    // The reference points into this object, so it is valid only while the CountingSdk lives.
    RewardBasedVideoAd& RewardBasedVideo() override { return video_; }

private:
    NeverLoadedVideo video_;
};

TEST(AdSchedule, ShowsAtTheFirstMatchingChangeThenEveryIntervalPlusOne) {
    using flow::GameState;
    struct Case {
        const char* name;
        int interval;
        std::vector<GameState> entries;
        std::vector<GameState> changes;
        std::vector<int> showsAfterEach;
    };
    // In the last case the state has two entries and the interval is 1, so each change counts
    // twice: counts 1 and 2 on the first change, 3 and 4 on the second. Counts 1 and 3 show, which
    // gives {1, 2}. In the first case Map has no entry, so the total stays at 1 there.
    const Case cases[] = {
        {"interval 0: every change", 0, {GameState::GameOver}, {GameState::GameOver, GameState::Map, GameState::GameOver},
         {1, 1, 2}},
        {"interval 1: first, third, fifth", 1, {GameState::GameOver},
         {GameState::GameOver, GameState::GameOver, GameState::GameOver, GameState::GameOver, GameState::GameOver},
         {1, 1, 2, 2, 3}},
        {"listed twice: two counts a change", 1, {GameState::WinMenu, GameState::WinMenu},
         {GameState::WinMenu, GameState::WinMenu}, {1, 2}},
    };
    // Declared outside the loop so that it outlives each case's engine and the component made in
    // it.
    CountingSdk sdk;
    for (const Case& c : cases) {
        engine::Engine eng;
        AdSdk::SetInstance(&sdk);
        auto* ads = eng.world().createObject("AdsEvents")->addComponent<AdsEvents>();
        // Only this case's entries may count, so anything already in the list goes first.
        player::LevelEditorBase::THIS()->adsEvents.clear();
        for (GameState s : c.entries) player::LevelEditorBase::THIS()->adsEvents.push_back({s, player::AdType::AdmobInterstitial, 0, 0});
        services::FirebaseManager::Instance()->interstitialIntervalTimes = c.interval;
        shows = 0;
        std::vector<int> got;
        for (GameState s : c.changes) {
            ads->CheckAdsEvents(s);
            got.push_back(shows);
        }
        EXPECT_EQ(got, c.showsAfterEach) << c.name;
        // The component holds the period, not the configured gap: interval 1 becomes 2, a show on
        // every second count.
        EXPECT_EQ(ads->intervalConfigTimes, c.interval + 1) << c.name;
    }
}

}  // namespace
}  // namespace ads
