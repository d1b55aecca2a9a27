// The four power-up lamps in a built game scene: charging by removed balls of their colour, the
// tap that turns the catapult ball into the lamp's power-up, the taps that are refused, the hiding
// of lamps the level does not offer, and the statistics report of a use.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/ShotFixture.h"
#include "field/Lamp.h"
#include "services/GameConfig.h"
#include "field/LevelData.h"
#include "field/Square.h"
#include "field/mainscript.h"
#include "flow/GameEvent.h"

namespace field {
namespace {

// Four rows of red, green, blue and yellow with one pet to rescue, offering the power-ups whose
// flags are given.
int mixedRows(int r, int c) {
    // Each row is the one above shifted by a cell, since the colour goes by (r + c) % 4: cell (1,
    // 2) has index 3 and is yellow. Only cell (0, 0) leaves the pattern, with the pet's code 9.
    static constexpr std::array<int, 4> kColours{3, 2, 1, 5};
    return r == 0 && c == 0 ? 9 : kColours[static_cast<std::size_t>((r + c) % 4)];
}
// Two red rows over two blue ones, with the pet in the blue.
int redRows(int r, int c) { return r == 3 && c == 0 ? 9 : r < 2 ? 3 : 1; }

// The template needs a default type because a default argument takes no part in deduction:
// level("1/1/1/1") would otherwise leave Code unknown. Both row functions share this pointer type.
template <class Code = int (*)(int, int)>
std::string level(const std::string& powerups, Code code = mixedRows) {
    return "MODE 2\nSIZE 11/70\nLIMIT 0/30\nSTARS 100/200/300\nPOWERUPS " + powerups + "\n" + testing::gridRows(4, code);
}

struct LampCase {
    const char* name;
    ItemColor color;
    Powerups powerup;
};
// The order matters: it is the order of the flags in the POWERUPS line, and the hiding test reads
// the flag of lamp i by its place in that text.
constexpr std::array<LampCase, 4> kLamps{{
    {"LampFire", ItemColor::RED, Powerups::FIRE},
    {"LampGrow", ItemColor::GREEN, Powerups::GROW},
    {"LampWater", ItemColor::BLUE, Powerups::WATER},
    {"LampTriple", ItemColor::YELLOW, Powerups::TRIPLE},
}};

class LampTest : public testing::ShotFixture {
protected:
    engine::GameObject* lampObject(const char* name) {
        // Goes through the world's objects and takes one that has both the name and a Lamp. This
        // also has to find lamps that are switched off, as the hiding test reads activeSelf of the
        // result. The world keeps ownership of the object.
        for (const auto& o : engine_.world().objects())
            if (o->name() == name && o->getComponent<Lamp>()) return o.get();
        return nullptr;
    }
    Lamp& lamp(const char* name) {
        engine::GameObject* o = lampObject(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->getComponent<Lamp>();
    }
    static void removed(ItemColor color, int times) {
        // Raises the event that a removed ball raises, without touching the field, so a test can
        // charge a lamp by an exact number of balls of a chosen colour.
        for (int i = 0; i < times; ++i) Ball::OnDestroy().invoke(color);
    }
    // The tap, as the player's pointer or the scripted driver's click gives it.
    void tap(const char* name) {
        lampObject(name)->getComponent<engine::Button>()->press();
        engine_.runFrames(1);
    }
    // A lamp without a light object counts as dark.
    static bool glowing(const Lamp& l) { return l.light && l.light->activeSelf(); }
};

TEST_F(LampTest, FifteenRemovedBallsOfItsColourFillALampExactlyAndMoreChangeNothing) {
    play(level("1/1/1/1"));
    for (const LampCase& c : kLamps) {
        SCOPED_TRACE(c.name);
        Lamp& l = lamp(c.name);
        EXPECT_EQ(l.fill(), 0.0f);
        EXPECT_FALSE(glowing(l));
        removed(c.color, 14);
        // Fourteen balls have to leave the fill between 0.9 and 1, which fits a fifteenth for
        // each: 14 / 15 is 0.933. The lamp is neither full nor lit at that point.
        EXPECT_LT(l.fill(), 1.0f);
        EXPECT_GT(l.fill(), 0.9f);
        EXPECT_FALSE(l.full());
        EXPECT_FALSE(glowing(l));
        removed(c.color, 1);
        // The comparison is exact on purpose: fifteen float steps added up may miss 1 by a
        // rounding error, so the lamp has to settle on 1 itself. The five balls after it must not
        // push it past that.
        EXPECT_EQ(l.fill(), 1.0f);
        EXPECT_TRUE(glowing(l));
        removed(c.color, 5);
        EXPECT_EQ(l.fill(), 1.0f);
    }
}

TEST_F(LampTest, OnlyBallsOfTheLampsOwnColourChargeIt) {
    play(level("1/1/1/1"));
    removed(ItemColor::RED, 3);
    for (const LampCase& c : kLamps) {
        SCOPED_TRACE(c.name);
        const float expected = c.color == ItemColor::RED ? 3 * Lamp::kFillStep : 0.0f;
        EXPECT_NEAR(lamp(c.name).fill(), expected, 1e-6f);
    }
    // Neither of these colours has a lamp, so even fifteen of each fill nothing; the red lamp
    // still has only its three steps.
    removed(ItemColor::VIOLET, 15);
    removed(ItemColor::Unbreakable, 15);
    for (const LampCase& c : kLamps) EXPECT_FALSE(lamp(c.name).full()) << c.name;
}

TEST_F(LampTest, RemovedBallsChargeOnlyWhilePlayingOrBlocked) {
    struct Case {
        flow::GameState state;
        bool charges;
    };
    play(level("1/1/1/1"));
    Lamp& l = lamp("LampFire");
    // The refused states stand between two that charge, so the last case shows that charging
    // resumes. Only two balls count in all, which keeps the lamp far from full, where a further
    // ball would show no change.
    for (const Case c : {Case{flow::GameState::BlockedGame, true}, Case{flow::GameState::Pause, false},
                         Case{flow::GameState::OutOfMoves, false}, Case{flow::GameState::WinProccess, false},
                         Case{flow::GameState::Playing, true}}) {
        SCOPED_TRACE(flow::gameStateName(c.state));
        flow::GameEvent::setGameStatus(c.state);
        const float before = l.fill();
        removed(ItemColor::RED, 1);
        EXPECT_EQ(l.fill() > before, c.charges);
    }
}

TEST_F(LampTest, FourteenRemovedRedBallsOfTheFieldLeaveTheRedLampShortAndTheFifteenthFillsIt) {
    play(level("1/1/1/1", redRows));
    std::vector<Ball*> reds;
    for (const auto& o : engine_.world().objects())
        if (auto* b = o->getComponent<Ball>(); b && b->square && !b->newBall && b->color() == ItemColor::RED)
            reds.push_back(b);
    // Two red rows of eleven give 22 balls; sixteen are needed, for the fifteenth that fills the
    // lamp and one more after it.
    ASSERT_GE(reds.size(), 16u);
    Lamp& l = lamp("LampFire");
    // Here the balls are really destroyed instead of the event being raised by hand, which shows
    // that destroy() itself reports the colour. No frame runs in between, so the fill has to
    // change within the call.
    for (std::size_t i = 0; i < 14; ++i) reds[i]->destroy();
    EXPECT_FALSE(l.full());
    EXPECT_FALSE(glowing(l));
    reds[14]->destroy();
    EXPECT_TRUE(l.full());
    EXPECT_TRUE(glowing(l));
    reds[15]->destroy();
    EXPECT_EQ(l.fill(), 1.0f);
    EXPECT_EQ(lamp("LampWater").fill(), 0.0f);
}

TEST_F(LampTest, TapOnAFullLampTurnsTheCatapultBallIntoItsPowerUpAndEmptiesIt) {
    for (const LampCase& c : kLamps) {
        SCOPED_TRACE(c.name);
        // The level is opened anew for each lamp, because the tap before has changed the catapult
        // ball.
        play(level("1/1/1/1"));
        Lamp& l = lamp(c.name);
        removed(c.color, 15);
        ASSERT_TRUE(l.full());
        Ball* b = catapultBall();
        ASSERT_EQ(b->powerUp, Powerups::NONE);
        tap(c.name);
        // It is still the same Ball object: the tap changes the ball in place and does not put
        // another one on the catapult. Its item kind has to change along with powerUp.
        EXPECT_EQ(catapultBall(), b);
        EXPECT_EQ(b->powerUp, c.powerup);
        ASSERT_NE(b->ItemKind, nullptr);
        EXPECT_EQ(b->ItemKind->itemType, ItemTypes::Extra);
        EXPECT_EQ(b->ItemKind->powerUp, c.powerup);
        EXPECT_EQ(l.fill(), 0.0f);
        EXPECT_FALSE(glowing(l));
        EXPECT_TRUE(l.lightningEffect && l.lightningEffect->activeSelf());
        // The lightning goes out by itself.
        engine_.runFrames(90);
        EXPECT_FALSE(l.lightningEffect->activeSelf());
    }
}

TEST_F(LampTest, RefusedTapsChangeNothing) {
    enum class Why { NotFull, NotPlaying, AlreadyPowered, ColourBoost };
    for (const Why why : {Why::NotFull, Why::NotPlaying, Why::AlreadyPowered, Why::ColourBoost}) {
        SCOPED_TRACE(static_cast<int>(why));
        play(level("1/1/1/1"));
        Lamp& l = lamp("LampFire");
        Ball* b = catapultBall();
        // The lamp is full in all cases but NotFull, so each tap has just one reason to be
        // refused. Charging comes before the state is changed below.
        removed(ItemColor::RED, why == Why::NotFull ? 14 : 15);
        Powerups before = Powerups::NONE;
        if (why == Why::NotPlaying) flow::GameEvent::setGameStatus(flow::GameState::BlockedGame);
        if (why == Why::AlreadyPowered) {
            // The ball already carries water, and a tap on the fire lamp must leave it so; the
            // expected power changes with it.
            b->SetPower(Powerups::WATER);
            before = Powerups::WATER;
        }
        if (why == Why::ColourBoost) b->colorBoost = true;
        // The fill and the glow are noted right before the tap, as a refused tap must not use up
        // the charge of a full lamp.
        const float fill = l.fill();
        const bool glow = glowing(l);
        tap("LampFire");
        EXPECT_EQ(b->powerUp, before);
        EXPECT_EQ(l.fill(), fill);
        EXPECT_EQ(glowing(l), glow);
        EXPECT_FALSE(l.lightningEffect->activeSelf());
    }
}

TEST_F(LampTest, LampsHideWhenTheLevelDoesNotOfferTheirPowerUp) {
    for (const char* flags : {"1/0/1/0", "0/1/0/1", "0/0/0/0", "1/1/1/1"}) {
        SCOPED_TRACE(flags);
        play(level(flags));
        const std::string f = flags;
        for (std::size_t i = 0; i < kLamps.size(); ++i) {
            SCOPED_TRACE(kLamps[i].name);
            // The flags stand at the even places of the text with slashes between them, so lamp i
            // has its flag at i * 2: in "1/0/1/0" the blue lamp reads place 4, a 1.
            const bool offered = f[i * 2] == '1';
            EXPECT_EQ(lampObject(kLamps[i].name)->activeSelf(), offered);
            // The rule is checked on its own as well, against the flags as the level was read, so
            // a wrong rule can be told from a lamp that ignores it.
            EXPECT_EQ(Lamp::offered(kLamps[i].powerup, LevelData::Settings().powerups), offered);
        }
        // A hidden lamp hears no removed balls.
        removed(ItemColor::GREEN, 15);
        EXPECT_EQ(lamp("LampGrow").full(), f[2] == '1');
    }
}

TEST_F(LampTest, UseIsReportedWithTheLampsColourAndTheOpenLevel) {
    struct Case {
        ItemColor color;
        const char* action;
    };
    // Only the four colours that have a lamp give an action; the others give an empty text.
    for (const Case c : {Case{ItemColor::BLUE, "click_blue_super_ball"}, Case{ItemColor::GREEN, "click_green_super_ball"},
                         Case{ItemColor::RED, "click_red_super_ball"}, Case{ItemColor::VIOLET, ""},
                         Case{ItemColor::YELLOW, "click_yellow_super_ball"}, Case{ItemColor::ORANGE, ""}})
        EXPECT_EQ(Lamp::superBallAction(c.color), c.action) << colorName(c.color);

    // The beacon sends to a port where nothing listens; the address it builds is in the log.
    services::ServicesConfig beacon;
    beacon.statistics = "http://127.0.0.1:9/glimmerpop";
    services::GameConfig::setRunServices(beacon);
    play(level("1/1/1/1"));
    std::vector<std::string> lines;
    engine::Log::setEnabled(true);
    const int sink = engine::Log::addSink([&lines](engine::LogLevel, std::string_view text) {
        // rfind with position 0 tests for a prefix only, so the other lines of the log are passed
        // over.
        if (text.rfind("send statistic url ", 0) == 0) lines.emplace_back(text);
    });
    removed(ItemColor::YELLOW, 15);
    tap("LampTriple");
    tap("LampTriple");  // empty now: not reported again
    // The sink writes to the local vector by reference, so it has to be removed before the vector
    // goes out of scope.
    engine::Log::removeSink(sink);
    ASSERT_EQ(lines.size(), 1u);
    // The action comes first in the query and ex1 last; of what stands between them only the type
    // is checked, so other parameters may change freely.
    EXPECT_TRUE(lines[0].starts_with("send statistic url http://127.0.0.1:9/glimmerpop?action=click_yellow_super_ball&"))
        << lines[0];
    EXPECT_NE(lines[0].find("&type=main_func_env&"), std::string::npos) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("&ex1=3")) << lines[0];
}

}  // namespace
}  // namespace field
