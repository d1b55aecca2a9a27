/*
 * Translates the shared enumerations to text, and most of them back, through one table for each.
 * Two templates do the searching and the public functions choose the table, so both directions
 * share one spelling. A new enumerator needs a row in its table: without it, its name reads
 * "unknown" and no text leads to it.
 */
#include "util/GameTypes.h"

#include <cstddef>
#include <utility>

namespace field {
namespace {

template <typename E>
using Named = std::pair<E, std::string_view>;

// The value 0 has no row because it is no enumerator; colorName answers for it, and
// colorFromName("none") finds nothing.
constexpr Named<ItemColor> kColorNames[] = {
    {ItemColor::BLUE, "BLUE"},     {ItemColor::GREEN, "GREEN"},   {ItemColor::RED, "RED"},
    {ItemColor::VIOLET, "VIOLET"}, {ItemColor::YELLOW, "YELLOW"}, {ItemColor::ORANGE, "ORANGE"},
    {ItemColor::random, "random"}, {ItemColor::Unbreakable, "Unbreakable"},
};
// Rows are found by comparing values, not by position, so their order is free, unlike that of
// kGameStateNames.
constexpr Named<ItemTypes> kItemTypeNames[] = {
    {ItemTypes::Simple, "Simple"}, {ItemTypes::Rotation, "Rotation"},   {ItemTypes::Cub, "Cub"},
    {ItemTypes::Extra, "Extra"},   {ItemTypes::Breakable, "Breakable"},
};
constexpr Named<Powerups> kPowerupNames[] = {
    {Powerups::NONE, "NONE"},   {Powerups::FIRE, "FIRE"},     {Powerups::GROW, "GROW"},
    {Powerups::WATER, "WATER"}, {Powerups::TRIPLE, "TRIPLE"},
};
constexpr Named<TargetType> kTargetTypeNames[] = {
    {TargetType::Top, "Top"}, {TargetType::Round, "Round"}, {TargetType::RescuePets, "RescuePets"},
};
constexpr Named<BoostType> kBoostTypeNames[] = {
    {BoostType::ExtraSwitchBallsBoost, "ExtraSwitchBallsBoost"},
    {BoostType::ColorBallBoost, "ColorBallBoost"},
    {BoostType::AimBoost, "AimBoost"},
    {BoostType::MoreBall, "MoreBall"},
};
constexpr Named<LIMIT> kLimitNames[] = {{LIMIT::MOVES, "MOVES"}};
constexpr Named<StarsType> kStarsTypeNames[] = {{StarsType::Separated, "Separated"}, {StarsType::Solid, "Solid"}};

// Taking the array by reference lets the compiler deduce its length, so a table can grow without a
// count to update.
template <typename E, std::size_t N>
std::string_view nameOf(const Named<E> (&table)[N], E value) {
    for (const auto& [v, name] : table)
        if (v == value) return name;
    return "unknown";
}

template <typename E, std::size_t N>
std::optional<E> valueOf(const Named<E> (&table)[N], std::string_view name) {
    // The comparison is exact: "RED" gives ItemColor::RED, while "red" runs through the table and
    // gives nullopt.
    for (const auto& [v, n] : table)
        if (n == name) return v;
    return std::nullopt;
}

}  // namespace

std::string_view colorName(ItemColor c) {
    // Caught before the search, which would answer "unknown" for 0.
    if (static_cast<int>(c) == 0) return "none";
    return nameOf(kColorNames, c);
}
std::string_view itemTypeName(ItemTypes t) { return nameOf(kItemTypeNames, t); }
std::string_view powerupName(Powerups p) { return nameOf(kPowerupNames, p); }
std::string_view targetTypeName(TargetType t) { return nameOf(kTargetTypeNames, t); }
std::string_view boostTypeName(BoostType b) { return nameOf(kBoostTypeNames, b); }
std::string_view limitName(LIMIT l) { return nameOf(kLimitNames, l); }
std::string_view starsTypeName(StarsType s) { return nameOf(kStarsTypeNames, s); }

// "random" and "Unbreakable" are accepted too, so a caller that needs a matchable colour must
// still test isPlainColor.
std::optional<ItemColor> colorFromName(std::string_view name) { return valueOf(kColorNames, name); }
std::optional<ItemTypes> itemTypeFromName(std::string_view name) { return valueOf(kItemTypeNames, name); }
std::optional<Powerups> powerupFromName(std::string_view name) { return valueOf(kPowerupNames, name); }
std::optional<TargetType> targetTypeFromName(std::string_view name) { return valueOf(kTargetTypeNames, name); }
std::optional<BoostType> boostTypeFromName(std::string_view name) { return valueOf(kBoostTypeNames, name); }

}  // namespace field
