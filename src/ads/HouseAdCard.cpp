/*
 * Supplies the cards the ad layer can show, either from two fixed lists chosen by format or by
 * checking JSON text from an ad server. Checking stops at the first problem, puts the reason in
 * the caller's error string and returns nothing, so a card that comes back has all three fields
 * filled within their limits.
 */
#include "ads/HouseAdCard.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace ads {

std::string_view adFormatName(AdFormat format) {
    return format == AdFormat::Interstitial ? "interstitial" : "rewarded";
}

const std::vector<HouseAdCard>& builtInCards(AdFormat format) {
    static const std::vector<HouseAdCard> interstitials = {
        {"New levels on the map", "Fresh puzzles wait past the next bend of the path.", "menus/trophy"},
        {"Meet the fire ball", "One shot burns through a whole cluster of bubbles.", "powerup_fire"},
        {"Rescue the cubs", "Free every animal from its bubble to clear the level.", "animal_1"},
    };
    static const std::vector<HouseAdCard> videos = {
        {"Aim further", "The aim boost stretches your aiming line across the field.", "icon_aim"},
        {"A ball for every colour", "The colour ball fits any group it touches.", "icon_colorball"},
        {"One more in the launcher", "Swap between two waiting balls with the switch boost.", "icon_switch"},
    };
    return format == AdFormat::Interstitial ? interstitials : videos;
}

std::optional<HouseAdCard> parseCard(std::string_view text, std::string& error) {
    // With exceptions switched off, malformed text gives a discarded value, which the next check
    // turns into an ordinary error.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    HouseAdCard card;
    for (auto [key, slot, limit] : {std::tuple{"title", &card.title, kMaxTitleBytes},
                                    std::tuple{"text", &card.text, kMaxTextBytes}, std::tuple{"art", &card.art, kMaxTitleBytes}}) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string()) {
            error = std::string("needs a text \"") + key + "\"";
            return std::nullopt;
        }
        *slot = it->get<std::string>();
        // The size counts bytes, so a title of 31 two-byte letters takes 62 and is refused against
        // the limit of 60.
        if (slot->empty() || slot->size() > limit) {
            error = std::string("\"") + key + "\" is empty or too long";
            return std::nullopt;
        }
    }
    // An exact match is required, so a served name cannot lead to other files.
    if (std::find(std::begin(kCardArt), std::end(kCardArt), card.art) == std::end(kCardArt)) {
        error = "\"art\" is not one of the game's card pictures";
        return std::nullopt;
    }
    return card;
}

}  // namespace ads
