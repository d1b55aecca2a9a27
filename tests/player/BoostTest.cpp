// The boost shop's price rule and the purchase event's action per boost. The shop, the buttons and
// the effects in play are driven through the real game in tests/scenarios/boosts (check-boosts.sh).

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "player/Boost.h"
#include "player/BoostShop.h"
#include "player/BoostVariables.h"

namespace player {
namespace {

TEST(BoostShopPrice, EveryBoostTakesTheRemotePriceOrSixWhenItIsNotAboveZero) {
    const struct {
        int remote;
        int price;
    } cases[] = {{6, 6}, {7, 7}, {1, 1}, {0, 6}, {-3, 6}, {1000, 1000}};
    for (const auto& c : cases) EXPECT_EQ(BoostShop::priceFrom(c.remote), c.price) << "remote " << c.remote;
}

TEST(BoostPurchase, EachBoostIsReportedUnderItsOwnAction) {
    using field::BoostType;
    EXPECT_EQ(Boost::purchaseAction(BoostType::ExtraSwitchBallsBoost), "get_next_ball");
    EXPECT_EQ(Boost::purchaseAction(BoostType::ColorBallBoost), "get_smart_ball");
    EXPECT_EQ(Boost::purchaseAction(BoostType::AimBoost), "get_long_path");
    EXPECT_EQ(Boost::purchaseAction(BoostType::MoreBall), "");
}

TEST(BoostVariablesReset, ClearsBothFlags) {
    engine::Engine eng;
    BoostVariables::current().AimBoost = true;
    BoostVariables::current().ExtraSwitchBallsBoost = true;
    BoostVariables::current().ResetBoosts();
    EXPECT_FALSE(BoostVariables::current().AimBoost);
    EXPECT_FALSE(BoostVariables::current().ExtraSwitchBallsBoost);
}

}  // namespace
}  // namespace player
