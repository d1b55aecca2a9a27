// The in-house ad SDK keeps the promises the game relies on, with its events raised off the main
// thread; the rewarded-video countdown component counts once a second and counts the time away.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdScreen.h"
#include "ads/AdsEvents.h"
#include "ads/HouseAdSdk.h"
#include "ads/RewardVedioTimeCounter.h"
#include "content/GameScene.h"
#include "content/Scenes.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/KeyboardFocus.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "flow/GameEvent.h"
#include "player/DateText.h"
#include "services/FirebaseManager.h"
#include "support/HeadlessScreen.h"

namespace ads {
namespace {

// What the SDK raised, in order, and whether each came on the main thread.
struct Recorder {
    std::mutex mutex;
    std::vector<std::string> events;
    bool anyOnMainThread = false;
    std::thread::id main = std::this_thread::get_id();

    void note(const std::string& e) {
        std::lock_guard lock(mutex);
        events.push_back(e);
        if (std::this_thread::get_id() == main) anyOnMainThread = true;
    }
    std::vector<std::string> take() {
        HouseAdSdk::Shared().events().drain();
        std::lock_guard lock(mutex);
        return std::exchange(events, {});
    }
};

engine::GameObject* findBelow(engine::GameObject* o, const std::string& name) {
    if (o->name() == name) return o;
    for (engine::GameObject* c : o->children())
        if (engine::GameObject* f = findBelow(c, name)) return f;
    return nullptr;
}

class AdLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        HouseAdSdk& sdk = HouseAdSdk::Shared();
        sdk.setAdServer("");
        sdk.setTiming({0.5f, 2.0f, 3.0f});
        sdk.Initialize("test-app");
    }
    void run(float seconds) { eng.runUntil([] { return false; }, seconds); }
    void pressClose() {
        engine::GameObject* close = findBelow(&AdScreen::Instance()->gameObject(), "AdClose");
        ASSERT_NE(close, nullptr);
        close->getComponent<engine::Button>()->press();
    }
    template <class Ad>
    void record(Ad& ad) {
        ad.OnAdLoaded.add([this] { rec.note("loaded"); });
        ad.OnAdFailedToLoad.add([this](std::string) { rec.note("failed"); });
        ad.OnAdClosed.add([this] { rec.note("closed"); });
    }

    engine::Engine eng;
    Recorder rec;
};

TEST_F(AdLayerTest, ARewardedVideoWatchedToTheEndPaysBeforeItCloses) {
    auto video = std::make_unique<HouseAdSdk>();  // a fresh video object (the shared one is the game's)
    RewardBasedVideoAd& v = video->RewardBasedVideo();
    record(v);
    v.OnAdRewarded.add([this] { rec.note("rewarded"); });

    v.LoadAd({}, "unit");
    run(0.2f);
    EXPECT_FALSE(v.IsLoaded()) << "still loading";
    EXPECT_FALSE(v.Show()) << "a show before the load succeeds";
    run(0.5f);
    EXPECT_EQ(rec.take(), std::vector<std::string>{"loaded"});
    ASSERT_TRUE(v.IsLoaded());
    ASSERT_TRUE(v.Show());
    EXPECT_FALSE(v.IsLoaded()) << "loaded while its card is on screen";
    EXPECT_FALSE(v.Show()) << "a second show of one load";
    run(3.2f);
    EXPECT_EQ(rec.take(), std::vector<std::string>{"rewarded"});
    pressClose();
    pressClose();
    run(0.1f);
    EXPECT_EQ(rec.take(), std::vector<std::string>{"closed"});
    EXPECT_FALSE(rec.anyOnMainThread) << "the events come from the SDK's own thread";
}

TEST_F(AdLayerTest, AVideoClosedEarlyPaysNothingAndClosesOnce) {
    auto sdk = std::make_unique<HouseAdSdk>();
    RewardBasedVideoAd& v = sdk->RewardBasedVideo();
    record(v);
    v.OnAdRewarded.add([this] { rec.note("rewarded"); });
    v.LoadAd({}, "unit");
    run(0.7f);
    ASSERT_TRUE(v.Show());
    run(1.0f);
    pressClose();
    run(3.0f);
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"loaded", "closed"}));
}

TEST_F(AdLayerTest, AnInterstitialClosesOnlyAfterItsDelay) {
    std::unique_ptr<InterstitialAd> ad = HouseAdSdk::Shared().CreateInterstitial("unit");
    record(*ad);
    ad->LoadAd({});
    run(0.7f);
    ASSERT_TRUE(ad->IsLoaded());
    ASSERT_TRUE(ad->Show());
    run(1.0f);
    EXPECT_FALSE(AdScreen::Instance()->canClose());
    pressClose();  // hidden: nothing happens
    run(1.2f);
    EXPECT_EQ(AdScreen::Instance()->showingFormat(), "interstitial");
    ASSERT_TRUE(AdScreen::Instance()->canClose());
    pressClose();
    run(0.1f);
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"loaded", "closed"}));
    EXPECT_EQ(AdScreen::Instance()->showingFormat(), "");
    // Destroyed, it raises nothing more.
    ad->LoadAd({});
    ad->Destroy();
    run(1.0f);
    EXPECT_TRUE(rec.take().empty());
}

// With the keyboard or a pad, Enter on an ad card must not click the ad once the card may be
// closed: the focus moves to the close button, and Enter closes (a watched video pays first).
// Whether the focus was on the card (Enter pressed during the wait) or not shown at all.
TEST(AdScreenFocus, EnterClosesACardOnceItsWaitIsOver) {
    struct Case {
        bool video;
        bool enterDuringWait;
        std::vector<std::string> events;
    };
    const Case cases[] = {{false, true, {"closed"}}, {false, false, {"closed"}},
                          {true, true, {"rewarded", "closed"}}, {true, false, {"rewarded", "closed"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.video ? "video" : "interstitial") + (c.enterDuringWait ? ", Enter during the wait" : ""));
        testsupport::HeadlessScreen screen;
        ASSERT_TRUE(screen.open());
        engine::Engine& eng = *screen.engine;
        engine::KeyboardFocus::setEnabled(true);
        struct FocusReset {
            ~FocusReset() { engine::KeyboardFocus::reset(); }
        } focusReset;
        HouseAdSdk sdk;  // fresh ad objects; the card's timing is the shared one's
        sdk.setAdServer("");
        sdk.setTiming({0.5f, 2.0f, 3.0f});
        HouseAdSdk::Shared().setTiming(sdk.timing());
        sdk.Initialize("test-app");
        Recorder rec;
        std::unique_ptr<InterstitialAd> interstitial;
        auto ready = [&] {
            if (!c.video) {
                interstitial = sdk.CreateInterstitial("unit");
                interstitial->OnAdClosed.add([&rec] { rec.note("closed"); });
                interstitial->LoadAd({});
            } else {
                sdk.RewardBasedVideo().OnAdClosed.add([&rec] { rec.note("closed"); });
                sdk.RewardBasedVideo().OnAdRewarded.add([&rec] { rec.note("rewarded"); });
                sdk.RewardBasedVideo().LoadAd({}, "unit");
            }
        };
        ready();
        eng.runUntil([] { return false; }, 0.7f);
        ASSERT_TRUE(c.video ? sdk.RewardBasedVideo().Show() : interstitial->Show());
        auto press = [&eng](const char* key) {
            eng.input().keyDown(key);
            eng.frame();
            eng.input().keyUp(key);
            eng.frame();
        };
        auto focused = [] {
            const engine::Pressable* p = engine::KeyboardFocus::focused();
            return p ? p->gameObject().name() : std::string("(none)");
        };
        if (c.enterDuringWait) {
            press("return");  // shows the focus: during the wait the card is the one to press
            EXPECT_EQ(focused(), "AdCard");
        }
        eng.runUntil([] { return false; }, 3.2f);
        EXPECT_EQ(focused(), "AdClose");
        if (!c.enterDuringWait) press("return");  // the first key only shows the focus
        press("return");
        eng.runUntil([] { return false; }, 0.1f);
        EXPECT_EQ(AdScreen::Instance()->showingFormat(), "");
        EXPECT_EQ(rec.take(), c.events);
        if (interstitial) interstitial->Destroy();
    }
}

// A card shown in play (a video a boost asked for) takes the keys from the launcher: they move the
// focus over the card instead of aiming and firing under it.
TEST(AdScreenFocus, ACardInPlayTakesTheKeysFromTheLauncher) {
    testsupport::HeadlessScreen screen;
    ASSERT_TRUE(screen.open());
    engine::Engine& eng = *screen.engine;
    HouseAdSdk& shared = HouseAdSdk::Shared();
    shared.setAdServer("");
    shared.setTiming({0.5f, 2.0f, 3.0f});
    shared.Initialize("test-app");
    eng.prefs().setInt("OpenLevel", 5);
    content::registerScenes(eng.world());
    eng.world().loadScene(content::kGameScene);
    eng.world().applyPendingLoad();
    ASSERT_TRUE(eng.runUntil([] { return flow::GameEvent::GameStatus() == flow::GameState::Playing; }, 20));
    eng.runUntil([] { return false; }, 1.0f);
    EXPECT_TRUE(content::keysAim(eng.world()));
    EXPECT_FALSE(content::keysNavigate(eng.world()));
    HouseAdSdk sdk;
    sdk.setAdServer("");
    sdk.Initialize("test-app");
    RewardBasedVideoAd& video = sdk.RewardBasedVideo();
    video.LoadAd({}, "unit");
    eng.runUntil([] { return false; }, 0.7f);
    ASSERT_TRUE(video.Show());
    eng.frame();
    EXPECT_EQ(flow::GameEvent::GameStatus(), flow::GameState::Playing);
    EXPECT_FALSE(content::keysAim(eng.world()));
    EXPECT_TRUE(content::keysNavigate(eng.world()));
}

TEST(AdReports, EveryPurposeHasItsFiveActions) {
    using field::BoostType;
    using R = AdsEvents::Report;
    struct Case {
        BoostType type;
        std::vector<std::string> actions;
    };
    const Case cases[] = {
        {BoostType::ExtraSwitchBallsBoost,
         {"get_next_ball_show", "get_next_ball_reward", "get_next_ball_close", "get_next_ball_close_before", "get_next_ball_click"}},
        {BoostType::ColorBallBoost,
         {"get_smart_ball_show", "get_smart_ball_reward", "get_smart_ball_close", "get_smart_ball_close_before", "get_smart_ball_click"}},
        {BoostType::AimBoost,
         {"get_long_path_show", "get_long_ball_reward", "get_long_ball_close", "get_long_ball_close_before", "get_long_ball_click"}},
        {BoostType::MoreBall,
         {"get_more_ball_show", "get_more_ball_reward", "get_more_ball_close", "get_more_ball_close_before", "get_more_ball_click"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (R r : {R::Show, R::Rewarded, R::ClosedAfterReward, R::ClosedBeforeReward, R::Click})
            got.emplace_back(AdsEvents::ReportAction(c.type, r));
        EXPECT_EQ(got, c.actions);
    }
}

class CountdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        services::FirebaseManager::Instance()->rewardIntervalHour = 1;
        counter = eng.world().createObject("Counter")->addComponent<RewardVedioTimeCounter>();
        eng.frame();
    }
    void run(float seconds) { eng.runUntil([] { return false; }, seconds); }

    engine::Engine eng;
    RewardVedioTimeCounter* counter = nullptr;
};

TEST_F(CountdownTest, StartingTwiceStillCountsOneSecondASecond) {
    EXPECT_EQ(RewardVedioTimeCounter::countdown().rewardTimeInterval, 60);
    counter->StartTimer();
    counter->StartTimer();
    run(3.05f);
    EXPECT_EQ(RewardVedioTimeCounter::countdown().restRewardTimer, 57);
    EXPECT_FALSE(counter->IsRewardRestTimeUp());
}

TEST_F(CountdownTest, TimeAwayCountsAlsoAfterTheGameWasClosed) {
    counter->StartTimer();
    run(10.05f);
    ASSERT_EQ(RewardVedioTimeCounter::countdown().restRewardTimer, 50);
    eng.world().broadcastApplicationPause(true);
    EXPECT_EQ(eng.prefs().getInt("RestRewardTimer"), 50);
    EXPECT_EQ(eng.prefs().getString("ExitDate"), RewardVedioTimeCounter::countdown().ExitDate);
    // The game ends (the counter stores both again), and the next start reads them back: 20 s
    // later, 30 s are left.
    eng.world().destroy(&counter->gameObject());
    eng.frame();
    // A new run starts with an empty countdown and reads it back from the store.
    RewardVedioTimeCounter::countdown() = {};
    player::DateClock::setOffsetSeconds(20);
    eng.world().createObject("Counter")->addComponent<RewardVedioTimeCounter>();
    eng.frame();
    EXPECT_EQ(RewardVedioTimeCounter::countdown().restRewardTimer, 30);
}

}  // namespace
}  // namespace ads
