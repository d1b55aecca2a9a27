#pragma once
// The enumerations the whole game shares, with their numbered values (level files, the item-kind
// table and the preference store hold the numbers), and their names as the state snapshot and the
// content files spell them. The game state itself is util::GameState (util/GameState.h).
//
// They are the play field's vocabulary (namespace field) but live in util, below every gameplay
// folder, because the profile's settings hold the item-kind table and sell the boosts by type.

#include <array>
#include <optional>
#include <string_view>

namespace field {

// Ball colour. `random` is replaced by a colour of the level when a ball is created. The value 0
// names no colour; only the empty entry of the item-kind table carries it.
enum class ItemColor { BLUE = 1, GREEN = 2, RED = 3, VIOLET = 4, YELLOW = 5, ORANGE = 6, random = 7, Unbreakable = 8 };

// Ball kind.
enum class ItemTypes { Simple = 0, Rotation = 1, Cub = 2, Extra = 3, Breakable = 4 };

// Power-up of a ball; the offer flags of a level are in this order from FIRE on.
enum class Powerups { NONE = 0, FIRE = 1, GROW = 2, WATER = 3, TRIPLE = 4 };

// Level goal: clear the top row, clear the round field, rescue the animals.
enum class TargetType { Top = 0, Round = 1, RescuePets = 2 };

// One-level advantages sold in the boost shop.
enum class BoostType { ExtraSwitchBallsBoost = 0, ColorBallBoost = 1, AimBoost = 2, MoreBall = 3 };

// Kind of a level's limit ("LIMIT" line); moves are the only kind.
enum class LIMIT { MOVES = 0 };

// How the level map shows a level's stars.
enum class StarsType { Separated = 0, Solid = 1 };

// The six colours a level can play with, in their numbered order.
inline constexpr std::array<ItemColor, 6> kPlainColors = {ItemColor::BLUE,   ItemColor::GREEN,  ItemColor::RED,
                                                          ItemColor::VIOLET, ItemColor::YELLOW, ItemColor::ORANGE};

// BLUE, GREEN, RED, VIOLET, YELLOW, ORANGE: the colours a ball can be matched by.
constexpr bool isPlainColor(ItemColor c) { return c >= ItemColor::BLUE && c <= ItemColor::ORANGE; }

// Names exactly as declared ("RED", "random", "RescuePets"). A value outside the enumeration gives
// "none" for ItemColor 0 and "unknown" otherwise.
std::string_view colorName(ItemColor c);
std::string_view itemTypeName(ItemTypes t);
std::string_view powerupName(Powerups p);
std::string_view targetTypeName(TargetType t);
std::string_view boostTypeName(BoostType b);
std::string_view limitName(LIMIT l);
std::string_view starsTypeName(StarsType s);

// The reverse, for content files; names are compared exactly. nullopt for an unknown name.
std::optional<ItemColor> colorFromName(std::string_view name);
std::optional<ItemTypes> itemTypeFromName(std::string_view name);
std::optional<Powerups> powerupFromName(std::string_view name);
std::optional<TargetType> targetTypeFromName(std::string_view name);
std::optional<BoostType> boostTypeFromName(std::string_view name);

}  // namespace field
