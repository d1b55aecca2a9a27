#pragma once
// The record behind every ball, and the item-kind table they form. A grid code of a level file is
// an index into the table (assets/LevelEditorBase.json, "items"); the table's content is
// documented in the README's level-format section.
//
// The table is read from JSON: an array of objects whose keys are the field names below. Enum
// fields take their declared name ("BLUE", "Cub", "FIRE", "Apply") or their number; a missing key
// keeps the field's default, so the empty entry at index 0 can be written as {}.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/GameTypes.h"

namespace field {

// How a kind's decoration template is put on the ball: in place of the ball's own sprite, over
// it, or behind it.
enum class ApplyingPrefab { Replace = 0, Apply = 1, Behind = 2 };

std::string_view applyingPrefabName(ApplyingPrefab a);
std::optional<ApplyingPrefab> applyingPrefabFromName(std::string_view name);

struct ItemKind {
    std::string name{};                 // a label for people and logs ("blue", "cub_blue")
    std::string sprite{};               // the ball's picture: an art name ("ball_blue")
    ItemColor color{};                  // 0 (no colour) only for the empty entry
    ItemTypes itemType = ItemTypes::Simple;
    Powerups powerUp = Powerups::NONE;
    std::string prefab{};               // decoration template ("cub_1"); empty: none
    ApplyingPrefab applyingPrefab = ApplyingPrefab::Replace;
    std::string onDestroyEffect{};      // effect template created when the ball goes; empty: none
    int appearBallAfterDestroyNum = 0;  // table index of the kind that takes this ball's place; < 1: none
    int score = 10;
    // The tag the ball object carries while it has this kind ("light", "cloud"); empty: the
    // ordinary tag ("Ball", or "centerball" for a Rotation kind).
    std::string tag{};

    // The entry appearBallAfterDestroyNum names, or nullptr when it names none (below 1) or lies
    // outside the table.
    const ItemKind* GetNextBallAfterDestroy(const std::vector<ItemKind>& items) const;

    bool operator==(const ItemKind&) const = default;
};

// One record from a JSON object. On failure `error` says which key is wrong and why.
std::optional<ItemKind> ParseItemKind(const nlohmann::json& object, std::string& error);

// The whole table from a JSON array, checked with CheckItemKindTable. Errors name the entry
// ("items[12].color: unknown colour \"PINK\"").
std::optional<std::vector<ItemKind>> ParseItemKindTable(const nlohmann::json& array, std::string& error);

// What the game relies on, or "" when the table holds it: an entry at index 0; a Simple entry for
// every plain colour (the builder looks kinds up by colour); an Extra entry for every power-up;
// next stages inside the table.
std::string CheckItemKindTable(const std::vector<ItemKind>& items);

// The record as the JSON table writes it (every key), for tools that write tables.
nlohmann::json ItemKindToJson(const ItemKind& kind);

}  // namespace field
