// The goal counters of the three goal kinds, and how the field's reports count them.

#include "field/TargetManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "field/GameTypes.h"

namespace field {
namespace {

// The dynamic_casts show which counter class was built, and exactly one flag is true in each row.
// A new counter stands at 0 of 0, so the total has to be set after construction.
TEST(TargetManagerTest, EachGoalKindBuildsItsCounter) {
    struct Case {
        TargetType kind;
        bool top, round, cubs;
    };
    for (const Case c : {Case{TargetType::Top, true, false, false}, Case{TargetType::Round, false, true, false},
                         Case{TargetType::RescuePets, false, false, true}}) {
        TargetManager m(c.kind);
        ASSERT_TRUE(m.HasCounter()) << targetTypeName(c.kind);
        EXPECT_EQ(m.GetTarget(), c.kind);
        EXPECT_EQ(dynamic_cast<TopTarget*>(m.target.get()) != nullptr, c.top);
        EXPECT_EQ(dynamic_cast<RoundTarget*>(m.target.get()) != nullptr, c.round);
        EXPECT_EQ(dynamic_cast<CubTarget*>(m.target.get()) != nullptr, c.cubs);
        EXPECT_EQ(m.GetTargetCount(), 0);
        EXPECT_EQ(m.GetTotalTargetCount(), 0);
    }
}

// Completion means count >= total. The count is not capped for this goal: 7 of 5 stays 7 and is
// complete. A total of 0 is complete with nothing rescued, so a level's total must be set before
// completion is asked for.
TEST(TargetManagerTest, RescueGoalIsCompleteExactlyFromItsTotalOn) {
    struct Case {
        int total;
        int count;
        bool complete;
    };
    const Case cases[] = {{5, 0, false}, {5, 4, false}, {5, 5, true}, {5, 7, true}, {0, 0, true}, {1, 0, false}};
    for (const Case& c : cases) {
        TargetManager m(TargetType::RescuePets);
        m.SetTotalTargetCount(c.total);
        m.AddTargetCount(c.count);
        EXPECT_EQ(m.GetTargetCount(), c.count);
        EXPECT_EQ(m.GetTotalTargetCount(), c.total);
        EXPECT_EQ(m.CheckTargetComplete(), c.complete) << c.count << " of " << c.total;
    }
}

// Each marker adds one, and the goal is complete from the sixth on. Later markers still count, so
// eight markers give 8.
TEST(TargetManagerTest, TopGoalCountsTargetStarMarkers) {
    TargetManager m(TargetType::Top);
    m.SetTotalTargetCount(TargetManager::kTopTotal);
    for (int marker = 1; marker <= 8; ++marker) {
        m.TargetStarArrived();
        EXPECT_EQ(m.GetTargetCount(), marker);
        EXPECT_EQ(m.CheckTargetComplete(), marker >= 6) << marker;
    }
    m.OnlyCentreBallLeft();  // a round-field report means nothing here
    EXPECT_EQ(m.GetTargetCount(), 8);
}

// The field may be reported clear many times, but four reports still count as 1, which is the
// whole total. Unlike the rescue counter, this one is capped, even when the count is added
// directly.
TEST(TargetManagerTest, RoundGoalCountsTheClearedFieldOnce) {
    TargetManager m(TargetType::Round);
    m.SetTotalTargetCount(TargetManager::kRoundTotal);
    m.TargetStarArrived();  // no markers on a round level
    EXPECT_FALSE(m.CheckTargetComplete());
    for (int report = 0; report < 4; ++report) m.OnlyCentreBallLeft();
    EXPECT_EQ(m.GetTargetCount(), 1);
    EXPECT_TRUE(m.CheckTargetComplete());
    m.AddTargetCount(1);  // the counter never passes its total
    EXPECT_EQ(m.GetTargetCount(), 1);
}

// Both reports reach the manager whatever the goal is, so the rescue counter has to ignore them;
// otherwise a cleared field would count as a rescued pet.
TEST(TargetManagerTest, RescueGoalIgnoresTheOtherKindsReports) {
    TargetManager m(TargetType::RescuePets);
    m.SetTotalTargetCount(2);
    m.TargetStarArrived();
    m.OnlyCentreBallLeft();
    EXPECT_EQ(m.GetTargetCount(), 0);
}

// The level reader says so when a file names such a kind (LevelDataTest.EveryGoalKindGetsItsCounterAndTotal).
TEST(TargetManagerTest, AnUnknownKindHasNoCounter) {
    // The value 5 matches no goal kind. The manager keeps the number but has no counter, so
    // setting and adding do nothing and both getters return 0. It is never complete, although a
    // rescue goal at 0 of 0 would be.
    TargetManager m(static_cast<TargetType>(5));
    EXPECT_FALSE(m.HasCounter());
    m.SetTotalTargetCount(3);
    m.AddTargetCount(4);
    EXPECT_EQ(m.GetTargetCount(), 0);
    EXPECT_EQ(m.GetTotalTargetCount(), 0);
    EXPECT_FALSE(m.CheckTargetComplete());
    EXPECT_EQ(static_cast<int>(m.GetTarget()), 5);
    EXPECT_FALSE(TargetManager::knownKind(m.GetTarget()));
}

// The counter is held through a pointer, so a copy needs a counter of its own. The copy goes from
// 1 to 3 and completes its total of 3, while the original stays at 1; with a shared counter both
// would show 3.
TEST(TargetManagerTest, ACopyCountsOnItsOwn) {
    TargetManager m(TargetType::RescuePets);
    m.SetTotalTargetCount(3);
    m.AddTargetCount(1);
    TargetManager copy = m;
    copy.AddTargetCount(2);
    EXPECT_EQ(m.GetTargetCount(), 1);
    EXPECT_EQ(copy.GetTargetCount(), 3);
    EXPECT_EQ(copy.GetTotalTargetCount(), 3);
    EXPECT_TRUE(copy.CheckTargetComplete());
    EXPECT_FALSE(m.CheckTargetComplete());
}

TEST(TargetManagerTest, NamesOfTheSharedEnumerations) {
    EXPECT_EQ(targetTypeName(TargetType::RescuePets), "RescuePets");
    EXPECT_EQ(colorName(ItemColor::VIOLET), "VIOLET");
    EXPECT_EQ(colorName(ItemColor::random), "random");
    // A value-initialised colour is 0, which has the name "none" and lies outside the 1 to 8
    // checked in the loop below.
    EXPECT_EQ(colorName(ItemColor{}), "none");
    EXPECT_EQ(powerupName(Powerups::TRIPLE), "TRIPLE");
    EXPECT_EQ(itemTypeName(ItemTypes::Breakable), "Breakable");
    EXPECT_EQ(boostTypeName(BoostType::AimBoost), "AimBoost");
    EXPECT_EQ(limitName(LIMIT::MOVES), "MOVES");
    EXPECT_EQ(starsTypeName(StarsType::Solid), "Solid");
    // Each of the eight colours must survive the trip to its name and back, so no two of them may
    // share a name.
    for (int v = 1; v <= 8; ++v) {
        const auto c = static_cast<ItemColor>(v);
        EXPECT_EQ(colorFromName(colorName(c)), c);
    }
    EXPECT_EQ(colorFromName("blue"), std::nullopt);  // names are exact
    // These pin the numeric values, so inserting or reordering enumerators ahead of them fails
    // here.
    EXPECT_EQ(static_cast<int>(ItemColor::ORANGE), 6);
    EXPECT_EQ(static_cast<int>(ItemTypes::Extra), 3);
    EXPECT_EQ(static_cast<int>(BoostType::MoreBall), 3);
}

}  // namespace
}  // namespace field
