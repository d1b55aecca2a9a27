// The lives countdown: the time away credited on the first count, one life per period, and the
// label's text.

#include "player/LIFESAddCounter.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "engine/Text.h"
#include "player/DateText.h"
#include "player/InitScript.h"
#include "player/PlayerProfile.h"
#include "support/LogCapture.h"

namespace player {
namespace {

// Checks the countdown that gives lives back, both for time spent away and for time counted in
// play. Fixture starts a later launch, puts the counter beside a Text and runs one frame so that
// the counter has its period. The tests then set lives, rest time and leaving date on the profile,
// call CheckPassedTime or TimeCount directly, and read the results from the profile, the store and
// the label.
engine::EngineConfig config() {
    engine::EngineConfig c;
    c.assetDir = GLIMMER_SOURCE_ASSETS;
    return c;
}

// The date text holds whole seconds only, so the fraction is lost; the checks on the rest time
// therefore allow 1.5 seconds.
std::string secondsAgo(double s) {
    return formatDateText(DateClock::now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)));
}

struct Fixture {
    engine::Engine eng{config()};
    InitScript* profile = nullptr;
    LIFESAddCounter* counter = nullptr;

    Fixture() {
        eng.prefs().setInt("Lauched", 1);
        profile = eng.world().createObject("Profile")->addComponent<InitScript>();
        engine::GameObject* label = eng.world().createObject("LivesTimer");
        label->addComponent<engine::Text>();
        counter = label->addComponent<LIFESAddCounter>();
        eng.runFrames(1);  // start: the period comes from the profile
    }
};

TEST(LIFESAddCounterTest, ThePeriodIsTheSettingsHoursMinutesAndSeconds) {
    Fixture f;
    // 0 hours, 15 minutes and 60 seconds: 15 * 60 + 60 = 960.
    EXPECT_EQ(f.counter->TotalTimeForRestLife, 960);
}

TEST(LIFESAddCounterTest, TimeAwayIsCredited) {
    struct Case {
        int lives;
        float rest;
        double away;
        int livesAfter;
        float restAfter;
        bool counting;
    };
    // Two missing lives need 2 * 960 = 1920 seconds, less than 1930. In the second case the life
    // is due after 500 of the 1000 seconds; the other 500 are not taken off the new period. In the
    // third, 30 - 10 leaves 20.
    const Case cases[] = {
        {3, 0, 1930, 5, 0, false},     // away longer than both missing lives: all back
        {3, 500, 1000, 4, 960, true},  // one life, the countdown restarts at a full period
        {4, 30, 10, 4, 20, true},      // nothing due yet
    };
    for (const Case& c : cases) {
        Fixture f;
        PlayerProfile::current().SetLifes(c.lives);
        PlayerProfile::current().SetRestLifeTimer(c.rest);
        PlayerProfile::current().SetDateOfExit(secondsAgo(c.away));
        EXPECT_EQ(f.counter->CheckPassedTime(), c.counting) << c.away;
        EXPECT_EQ(PlayerProfile::current().Lifes(), c.livesAfter) << c.away;
        EXPECT_NEAR(PlayerProfile::current().RestLifeTimer(), c.restAfter, 1.5f) << c.away;
        if (c.livesAfter != c.lives) {
            EXPECT_EQ(f.eng.prefs().getInt("Lifes"), c.livesAfter) << c.away;
        }
    }
}

TEST(LIFESAddCounterTest, ALifeComesWhenTheCountdownReachesOneSecondAndTheLabelTurnsFull) {
    Fixture f;
    PlayerProfile::current().SetLifes(4);
    PlayerProfile::current().SetRestLifeTimer(30);
    // 30 - 28.5 leaves 1.5, still above the one-second mark; the next half second reaches 1 and
    // gives the life. The rest time goes back to 960 even though the lives are now full.
    f.counter->TimeCount(28.5f);
    EXPECT_EQ(PlayerProfile::current().Lifes(), 4);
    f.counter->TimeCount(0.5f);
    EXPECT_EQ(PlayerProfile::current().Lifes(), 5);
    EXPECT_EQ(PlayerProfile::current().RestLifeTimer(), 960);
    f.eng.runFrames(1);
    EXPECT_EQ(f.counter->text()->text(), kLivesFullText);
}

TEST(LIFESAddCounterTest, EmptyZeroOrUnreadableLeavingTimesCreditNothing) {
    for (const char* exit : {"", "0001-01-01T00:00:00", "23/12/2026 04:08"}) {
        Fixture f;
        testsupport::LogCapture log;
        PlayerProfile::current().SetLifes(2);
        PlayerProfile::current().SetRestLifeTimer(100);
        PlayerProfile::current().SetDateOfExit(exit);
        EXPECT_TRUE(f.counter->CheckPassedTime()) << exit;
        EXPECT_EQ(PlayerProfile::current().Lifes(), 2) << exit;
        EXPECT_NEAR(PlayerProfile::current().RestLifeTimer(), 100, 1.5f) << exit;
        // The check replaces the leaving time with a readable one, whatever was there before.
        EXPECT_TRUE(parseDateText(PlayerProfile::current().DateOfExit()).has_value()) << exit;
        // An empty text and kZeroDateText count as no leaving time and pass silently; only other
        // text that cannot be read is logged.
        const bool unreadable = !std::string(exit).empty() && std::string(exit) != kZeroDateText;
        EXPECT_EQ(log.contains("not date text"), unreadable) << exit;
    }
}

TEST(LIFESAddCounterTest, TheLabelShowsMinutesAndSecondsOrHoursToo) {
    struct Case {
        float rest;
        bool hours;
        const char* text;
    };
    // 3725 is 1 * 3600 + 2 * 60 + 5. Fractions are cut, not rounded: 59.9 shows 00:59, not 01:00.
    const Case cases[] = {{3725, true, "01:02:05"}, {125, false, "02:05"}, {59.9f, false, "00:59"}, {960, false, "16:00"}};
    for (const Case& c : cases) EXPECT_EQ(lifeCountdownText(c.rest, c.hours), c.text) << c.rest;
}

TEST(LIFESAddCounterTest, TheLabelCountsDownWhileLivesAreMissing) {
    Fixture f;
    PlayerProfile::current().SetLifes(3);
    PlayerProfile::current().SetRestLifeTimer(125.5f);
    // Leaving just now keeps the first count from crediting a long absence.
    PlayerProfile::current().SetDateOfExit(formatDateText(DateClock::now()));
    f.eng.runFrames(2);
    EXPECT_EQ(f.counter->text()->text(), "02:05");
    EXPECT_TRUE(f.counter->startTimer);
}

}  // namespace
}  // namespace player
