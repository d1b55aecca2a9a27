// The game settings object: the shipped file, the item-kind table behind the grid codes, the
// built-in fallback for a damaged or missing file, and the one-per-run creation.

#include "player/LevelEditorBase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "support/LogCapture.h"

namespace player {
namespace {

using testsupport::LogCapture;

using field::ApplyingPrefab;
using field::ItemColor;
using field::ItemKind;
using field::ItemTypes;
using field::Powerups;


// Holds the shipped settings file and the built-in settings to the same content, and checks how
// settings are read, rejected and created. FromJson turns text into settings or returns nothing
// with an exact error message; Create loads the resource through it, falls back to BuiltInDefaults
// when that fails, and keeps the result in the running engine's registry, where THIS() finds it.
// That is why the fixture owns an engine. The helper here returns an empty string when the file
// cannot be read, so a test should assert on the text or the parse result before using it.
std::string shippedText() {
    engine::Resources resources(GLIMMER_SOURCE_ASSETS);
    return resources.loadText(LevelEditorBase::kResource).value_or("");
}

class LevelEditorBaseTest : public ::testing::Test {
protected:
    engine::Engine eng_;  // the settings live in its registry
};

TEST_F(LevelEditorBaseTest, ShippedFileEqualsTheBuiltInSettings) {
    const std::string text = shippedText();
    ASSERT_FALSE(text.empty());
    std::string error;
    std::optional<LevelEditorBase> shipped = LevelEditorBase::FromJson(text, error);
    ASSERT_TRUE(shipped) << error;
    const LevelEditorBase builtIn = LevelEditorBase::BuiltInDefaults();
    ASSERT_EQ(shipped->items.size(), builtIn.items.size());
    // Entries are compared one by one first so that a failure names the grid code and prints the
    // entry; the comparison of the whole objects after it covers the remaining settings. A change
    // to the shipped file therefore needs the same change in BuiltInDefaults.
    for (std::size_t i = 0; i < builtIn.items.size(); ++i)
        EXPECT_EQ(shipped->items[i], builtIn.items[i]) << "code " << i << ": " << field::ItemKindToJson(shipped->items[i]).dump();
    EXPECT_TRUE(*shipped == builtIn);
}

TEST_F(LevelEditorBaseTest, EconomyAndAdSettingsOfTheShippedFile) {
    std::string error;
    const auto s = LevelEditorBase::FromJson(shippedText(), error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->CapOfLife, 5);
    EXPECT_EQ(s->TotalTimeForRestLifeHours, 0);
    EXPECT_EQ(s->TotalTimeForRestLifeMin, 15);
    // 60 seconds on top of 15 minutes make the period 16 minutes.
    EXPECT_EQ(s->TotalTimeForRestLifeSec, 60);
    EXPECT_EQ(s->CostIfRefill, 12);
    EXPECT_EQ(s->FirstGems, 20);
    EXPECT_EQ(s->ExtraFailedMoves, 5);
    EXPECT_EQ(s->ExtraFailedSecs, 30);
    EXPECT_TRUE(s->showPopupScores);
    // Identifiers and sharing paths only have to be present; their content is left open.
    EXPECT_FALSE(s->admobAppIDAndroid.empty());
    EXPECT_FALSE(s->admobInterstitialAndroid.empty());
    EXPECT_FALSE(s->admobRewardedUIDAndroid.empty());
    EXPECT_FALSE(s->androidSharingPath.empty());
    EXPECT_FALSE(s->iosSharingPath.empty());
    ASSERT_FALSE(s->adsEvents.empty());
    for (const AdItem& ad : s->adsEvents) EXPECT_EQ(ad.adType, AdType::AdmobInterstitial);
}

// A run of grid codes, both ends included, that share an item type. Sprite and prefab may differ
// inside a run, so they are given for its first code only.
struct CodeCase {
    int first, last;
    ItemTypes type;
    const char* sprite;  // of the first code
    const char* prefab;  // of the first code
};

TEST_F(LevelEditorBaseTest, ShippedItemTableHoldsEveryGridCode) {
    std::string error;
    const auto s = LevelEditorBase::FromJson(shippedText(), error);
    ASSERT_TRUE(s) << error;
    // Codes 0 to 27, where 0 is the empty cell. The runs below cover 1 to 27 without a gap, so a
    // new code needs a new row or a longer run as well as a new count.
    ASSERT_EQ(s->items.size(), 28u);
    const CodeCase cases[] = {
        {1, 6, ItemTypes::Simple, "ball_blue", ""},     {7, 7, ItemTypes::Simple, "ball_random", ""},
        {8, 8, ItemTypes::Simple, "ball_unbreakable", ""}, {9, 14, ItemTypes::Cub, "ball_blue", "cub_1"},
        {15, 18, ItemTypes::Extra, "powerup_fire", "flame"}, {19, 24, ItemTypes::Breakable, "ball_blue", "ice_shell"},
        {25, 25, ItemTypes::Rotation, "ball_center", ""}, {26, 27, ItemTypes::Breakable, "ball_lightning", ""},
    };
    for (const CodeCase& c : cases) {
        EXPECT_EQ(s->items[static_cast<std::size_t>(c.first)].sprite, c.sprite) << c.first;
        EXPECT_EQ(s->items[static_cast<std::size_t>(c.first)].prefab, c.prefab) << c.first;
        for (int code = c.first; code <= c.last; ++code) {
            EXPECT_EQ(s->item(code)->itemType, c.type) << code;
            EXPECT_EQ(s->item(code)->score, 10) << code;
        }
    }
    // Colours: 1-6, the cubs and the ice follow ItemColor's order.
    for (int i = 0; i < 6; ++i) {
        // ItemColor's coloured values start at 1, hence i + 1. For i = 2 the plain ball is code 3,
        // the cub 11 and the ice 21, all of one colour, and the cub uses cub_3 with animal_3.
        const auto colour = static_cast<ItemColor>(i + 1);
        EXPECT_EQ(s->item(1 + i)->color, colour);
        EXPECT_EQ(s->item(9 + i)->color, colour);
        EXPECT_EQ(s->item(19 + i)->color, colour);
        EXPECT_EQ(s->item(9 + i)->prefab, "cub_" + std::to_string(i + 1));
        EXPECT_EQ(s->item(9 + i)->applyingPrefab, ApplyingPrefab::Apply);
        EXPECT_EQ(s->decorations.at("cub_" + std::to_string(i + 1)),
                  (std::vector<std::string>{"animal_" + std::to_string(i + 1), "cub_bubble"}));
    }
    EXPECT_EQ(s->item(7)->color, ItemColor::random);
    EXPECT_EQ(s->item(8)->color, ItemColor::Unbreakable);
    EXPECT_EQ(s->item(25)->color, ItemColor::Unbreakable);
    // The order is that of the codes: 15 FIRE, 16 GROW, 17 WATER, 18 TRIPLE.
    const Powerups powers[] = {Powerups::FIRE, Powerups::GROW, Powerups::WATER, Powerups::TRIPLE};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s->item(15 + i)->powerUp, powers[i]);
        EXPECT_EQ(s->item(15 + i)->color, ItemColor::random);
    }
    EXPECT_EQ(s->item(26)->tag, "light");
    EXPECT_EQ(s->item(27)->tag, "cloud");
    // The empty cell is a real entry with no sprite, so item(0) is not null. Codes outside the
    // table, on either side, give null, which callers have to expect.
    EXPECT_EQ(s->item(0)->itemType, ItemTypes::Simple);
    EXPECT_EQ(s->item(0)->sprite, "");
    EXPECT_EQ(s->item(28), nullptr);
    EXPECT_EQ(s->item(-1), nullptr);
}

TEST_F(LevelEditorBaseTest, NextBallAfterDestroy) {
    const LevelEditorBase s = LevelEditorBase::BuiltInDefaults();
    for (int i = 0; i < 6; ++i) {
        const ItemKind* next = s.GetNextBallAfterDestroy(*s.item(19 + i));  // ice opens ...
        ASSERT_NE(next, nullptr);
        // Pointers are compared, not contents: the next stage is the table's own entry, the same
        // one item() returns. It is valid only as long as the settings object it came from.
        EXPECT_EQ(next, s.item(1 + i));  // ... into the plain ball of its colour
        EXPECT_EQ(next->itemType, ItemTypes::Simple);
        EXPECT_EQ(s.GetNextBallAfterDestroy(*s.item(1 + i)), nullptr);  // a plain ball has no next stage
    }
    EXPECT_EQ(s.GetNextBallAfterDestroy(*s.item(27)), s.item(7));  // a cloud turns into a random plain ball
    EXPECT_EQ(s.GetNextBallAfterDestroy(*s.item(26)), nullptr);
    // An entry made by hand, since FromJson refuses a table that points outside itself. 200 is
    // beyond the 28 entries, and the lookup answers null instead of reading past the end.
    ItemKind beyond;
    beyond.appearBallAfterDestroyNum = 200;
    EXPECT_EQ(s.GetNextBallAfterDestroy(beyond), nullptr);
}

TEST_F(LevelEditorBaseTest, CreateReadsTheResourceOnceAndTakesTheRemotePrice) {
    engine::Resources resources(GLIMMER_SOURCE_ASSETS);
    // Capturing has to begin before Create, which logs the remote price while it runs.
    LogCapture log;
    LevelEditorBase& first = LevelEditorBase::Create(resources, 15);
    EXPECT_EQ(LevelEditorBase::THIS(), &first);
    EXPECT_EQ(first.FailedCost, 15);
    EXPECT_TRUE(log.contains("RemoteConfig FailedCost 15"));
    EXPECT_EQ(first.items, LevelEditorBase::BuiltInDefaults().items);
    // A second creation leaves the first settings in place.
    LevelEditorBase& second = LevelEditorBase::Create(resources, 30);
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(LevelEditorBase::THIS()->FailedCost, 15);
}

TEST_F(LevelEditorBaseTest, AFileMayLeaveKeysOutAndCarryComments) {
    std::string error;
    // Keys left out keep their built-in values, here the 20 gems and the whole item table. The key
    // starting with an underscore is accepted as a comment, whereas another unknown key is an
    // error.
    const auto s = LevelEditorBase::FromJson(R"({"_note": "tuning test", "CapOfLife": 7, "TotalTimeForRestLifeMin": 2.5})", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->CapOfLife, 7);
    EXPECT_EQ(s->TotalTimeForRestLifeMin, 2.5f);
    EXPECT_EQ(s->FirstGems, 20);
    EXPECT_EQ(s->items, LevelEditorBase::BuiltInDefaults().items);
}

// A settings text and the exact message it must produce. The messages name the place by key and
// index, so rewording one in the parser means changing it here too.
struct DamagedCase {
    std::string text;
    std::string error;
};

// Replaces one entry of the shipped table and leaves the rest valid, so the reported error can
// only come from that entry. The code must be inside the table: the JSON library would fill a gap
// beyond its end with nulls.
std::string withItem(int code, const std::string& itemJson) {
    nlohmann::json doc = nlohmann::json::parse(shippedText());
    doc["items"][static_cast<std::size_t>(code)] = nlohmann::json::parse(itemJson);
    return doc.dump();
}

TEST_F(LevelEditorBaseTest, DamagedFilesFallBackToTheBuiltInSettings) {
    // Each of these two edits leaves every entry valid by itself but takes a required one from the
    // table: code 1 was the only plain blue ball, code 15 the only carrier of FIRE. They test the
    // checks made on the table as a whole.
    nlohmann::json noBlue = nlohmann::json::parse(shippedText());
    noBlue["items"][1]["color"] = "GREEN";
    nlohmann::json noFire = nlohmann::json::parse(shippedText());
    noFire["items"][15]["powerUp"] = "GROW";
    const DamagedCase cases[] = {
        {"{ not json", "not valid JSON"},
        {"[1, 2]", "expected a JSON object"},
        {R"({"CapOfLife": "five"})", "CapOfLife: \"five\" is not a valid value"},
        {R"({"CapOfLife": 5.5})", "CapOfLife: 5.5 is not a valid value"},
        {R"({"Lives": 5})", "Lives: unknown key"},
        {R"({"adsEvents": [{"gameEvent": "Nowhere"}]})", "adsEvents[0].gameEvent: \"Nowhere\" is not a valid value"},
        {R"({"adsEvents": [{"adType": 1}]})", "adsEvents[0]: needs a gameEvent"},
        {R"({"decorations": {"ice_shell": []}})", "decorations.ice_shell: expected a non-empty list of art names"},
        {R"({"items": []})", "items: the table is empty; it needs an entry at index 0 for the empty cell"},
        {R"({"items": {}})", "items: expected an array"},
        {withItem(3, R"({"color": "PINK"})"), "items[3].color: unknown colour \"PINK\""},
        {withItem(3, R"({"color": 12})"), "items[3].color: 12 is not a colour"},
        {withItem(4, R"({"colour": "RED"})"), "items[4].colour: unknown key"},
        {withItem(5, R"({"score": "ten"})"), "items[5].score: expected a whole number"},
        {withItem(6, "7"), "items[6]: expected an object"},
        {withItem(20, R"({"itemType": "Breakable", "color": "GREEN", "appearBallAfterDestroyNum": 40})"),
         "items: entry 20 turns into entry 40, which is not in the table"},
        {withItem(9, R"({"itemType": "Cub", "color": "BLUE", "prefab": "cub_9"})"),
         "items[9].prefab: no decoration \"cub_9\" in decorations"},
        {noBlue.dump(), "items: no Simple entry of colour BLUE"},
        {noFire.dump(), "items: no Extra entry carrying FIRE"},
    };
    // Every text is tried twice: directly through FromJson for the exact message, then through
    // Create for the fallback and the log line that repeats the message.
    for (const DamagedCase& c : cases) {
        std::string error;
        EXPECT_FALSE(LevelEditorBase::FromJson(c.text, error)) << c.text.substr(0, 80);
        EXPECT_EQ(error, c.error) << c.text.substr(0, 80);

        // Created from such a file, the settings are the built-in ones, and the log says why.
        engine::Engine fresh;  // its registry holds no settings yet
        engine::Resources resources(GLIMMER_SOURCE_ASSETS);
        // Puts the damaged text in place of the shipped resource, so Create takes its normal
        // loading path.
        resources.overrideText(std::string(LevelEditorBase::kResource), c.text);
        LogCapture log;
        const LevelEditorBase& s = LevelEditorBase::Create(resources);
        LevelEditorBase expected = LevelEditorBase::BuiltInDefaults();
        // The price comes from Create's argument, not from the file. With the argument left out it
        // is the default price, which has to be set on the expected object before the two are
        // compared.
        expected.FailedCost = LevelEditorBase::kDefaultFiveBallPrice;
        EXPECT_TRUE(s == expected) << c.error;
        EXPECT_TRUE(log.contains("settings \"LevelEditorBase\": " + c.error + "; using the built-in settings")) << c.error;
    }
}

TEST_F(LevelEditorBaseTest, AMissingFileFallsBackToTheBuiltInSettings) {
    // The asset folder does not exist, so the resource cannot be found at all. The price passed to
    // Create must still be applied on top of the built-in settings.
    engine::Resources nowhere(std::filesystem::path(GLIMMER_SOURCE_ASSETS) / "no-such-folder");
    LogCapture log;
    const LevelEditorBase& s = LevelEditorBase::Create(nowhere, 9);
    EXPECT_EQ(s.items, LevelEditorBase::BuiltInDefaults().items);
    EXPECT_EQ(s.CapOfLife, 5);
    EXPECT_EQ(s.FailedCost, 9);
    EXPECT_TRUE(log.contains("settings \"LevelEditorBase\": no such resource; using the built-in settings"));
}

TEST_F(LevelEditorBaseTest, ItemKindsSurviveTheirJsonForm) {
    // Writing an entry and reading it back must give an equal one. An ItemKind field that is
    // compared but missing from either direction shows up here once some entry gives it a value
    // other than its default.
    for (const ItemKind& k : LevelEditorBase::BuiltInDefaults().items) {
        std::string error;
        const auto back = field::ParseItemKind(field::ItemKindToJson(k), error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, k) << k.name;
    }
    // Enum fields take numbers as well as names.
    std::string error;
    // Colour 4 is VIOLET, item type 2 is Cub and applying prefab 2 is Behind, so the enums'
    // numeric values are part of the file format and reordering them would change what such a file
    // means. The score is left out and takes its default of 10.
    const auto numeric = field::ParseItemKind(nlohmann::json::parse(
        R"({"color": 4, "itemType": 2, "powerUp": 0, "applyingPrefab": 2, "appearBallAfterDestroyNum": -1})"), error);
    ASSERT_TRUE(numeric) << error;
    EXPECT_EQ(numeric->color, ItemColor::VIOLET);
    EXPECT_EQ(numeric->itemType, ItemTypes::Cub);
    EXPECT_EQ(numeric->applyingPrefab, ApplyingPrefab::Behind);
    EXPECT_EQ(numeric->score, 10);
}

}  // namespace
}  // namespace player
