#pragma once
// What an ad card of the in-house ad layer shows: a title, a line of text and a picture from the
// game's own art. The built-in cards promote the game's levels, power-ups and boosts; an ad server
// may serve others as JSON ({"title": …, "text": …, "art": …}). A served card names its picture
// from a fixed list of the game's art, never a path.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ads {

enum class AdFormat { Interstitial, RewardedVideo };

std::string_view adFormatName(AdFormat format);

struct HouseAdCard {
    std::string title;
    std::string text;
    std::string art;  // one of kCardArt

    bool operator==(const HouseAdCard&) const = default;
};

// The pictures a card may show.
inline constexpr std::string_view kCardArt[] = {
    "icon_aim", "icon_colorball", "icon_switch", "icon_moreballs", "powerup_fire", "powerup_water",
    "powerup_grow", "powerup_triple", "heart", "gem", "animal_1", "animal_3", "menus/trophy", "icon_video"};

// Limits on a served card's texts, in bytes.
inline constexpr std::size_t kMaxTitleBytes = 60;
inline constexpr std::size_t kMaxTextBytes = 160;

// The built-in cards of a format (never empty).
const std::vector<HouseAdCard>& builtInCards(AdFormat format);
// A served card; nullopt and the reason when the text is not one.
std::optional<HouseAdCard> parseCard(std::string_view json, std::string& error);

}  // namespace ads
