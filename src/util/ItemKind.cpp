/*
 * Turns JSON into item kinds and back. ParseItemKindTable hands the array elements one by one to
 * ParseItemKind, which refuses unknown keys and then fills a default record through the read
 * helpers; the finished table goes through CheckItemKindTable. A failure travels up as false or
 * nullopt with its reason in `error`, the table parser puts the entry's index in front, and the
 * first problem found ends the parse. ItemKindToJson writes the same keys that ParseItemKind
 * accepts.
 */
#include "util/ItemKind.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace field {
namespace {

using nlohmann::json;

// An enum field given by name or by number; `fromName` knows the names, `valid` the numbers.
template <typename E>
bool readEnum(const json& object, const char* key, E& out, std::optional<E> (*fromName)(std::string_view),
              bool (*valid)(int), std::string_view what, std::string& error) {
    auto it = object.find(key);
    // An absent key counts as success and leaves `out` at its default. A key present with null is
    // not absent: it falls through to the last error.
    if (it == object.end()) return true;
    if (it->is_string()) {
        const std::string text = it->get<std::string>();
        if (auto value = fromName(text)) {
            out = *value;
            return true;
        }
        error = std::string(key) + ": unknown " + std::string(what) + " \"" + text + "\"";
        return false;
    }
    if (it->is_number_integer()) {
        const auto number = it->get<long long>();
        // The range test comes before the narrowing to int, so a huge number cannot wrap into a
        // valid one. For "color", 8 passes `valid` and is cast, while 9 gives "color: 9 is not a
        // colour".
        if (number >= -1000 && number <= 1000 && valid(static_cast<int>(number))) {
            out = static_cast<E>(number);
            return true;
        }
        error = std::string(key) + ": " + std::to_string(number) + " is not a " + std::string(what);
        return false;
    }
    error = std::string(key) + ": expected a " + std::string(what) + " name or number";
    return false;
}

bool readString(const json& object, const char* key, std::string& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_string()) {
        error = std::string(key) + ": expected a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool readInt(const json& object, const char* key, int& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    // The type test must come first, because get on a text would throw. A number written as 10.0
    // is stored as floating point and is refused too; 2147483648 is an integer but lies one above
    // the int range.
    if (!it->is_number_integer() || it->get<long long>() < std::numeric_limits<int>::min() ||
        it->get<long long>() > std::numeric_limits<int>::max()) {
        error = std::string(key) + ": expected a whole number";
        return false;
    }
    out = it->get<int>();
    return true;
}

}  // namespace

std::string_view applyingPrefabName(ApplyingPrefab a) {
    switch (a) {
        case ApplyingPrefab::Replace: return "Replace";
        case ApplyingPrefab::Apply: return "Apply";
        case ApplyingPrefab::Behind: return "Behind";
    }
    // Reached only by a value outside the three enumerators, such as one cast from a bad number.
    return "unknown";
}

// Compares against applyingPrefabName, so the two directions cannot disagree. The match is exact:
// "apply" gives nullopt. A new enumerator must be added to this list as well as to the switch.
std::optional<ApplyingPrefab> applyingPrefabFromName(std::string_view name) {
    for (ApplyingPrefab a : {ApplyingPrefab::Replace, ApplyingPrefab::Apply, ApplyingPrefab::Behind})
        if (applyingPrefabName(a) == name) return a;
    return std::nullopt;
}

const ItemKind* ItemKind::GetNextBallAfterDestroy(const std::vector<ItemKind>& items) const {
    // The test for values below 1 comes before the cast, since -1 as a size_t would be enormous.
    // Index 0 is the empty cell, so 0 can stand for "no next kind". With 13 items, 12 is the last
    // index accepted.
    if (appearBallAfterDestroyNum < 1 || static_cast<std::size_t>(appearBallAfterDestroyNum) >= items.size())
        return nullptr;
    // Points into the caller's vector, so it lasts only until that vector is reallocated or
    // destroyed.
    return &items[static_cast<std::size_t>(appearBallAfterDestroyNum)];
}

std::optional<ItemKind> ParseItemKind(const json& object, std::string& error) {
    if (!object.is_object()) {
        error = "expected an object";
        return std::nullopt;
    }
    // A new field needs its key here, in the read chain below and in ItemKindToJson; without an
    // entry here, a table that uses it is refused.
    static constexpr std::string_view kKeys[] = {"name",   "sprite",          "color",
                                                 "itemType", "powerUp",       "prefab",
                                                 "applyingPrefab", "onDestroyEffect", "appearBallAfterDestroyNum",
                                                 "score",  "tag"};
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (std::string_view k : kKeys) known = known || k == key;
        if (!known) {
            // A misspelt key would silently keep a default; say so instead.
            error = key + ": unknown key";
            return std::nullopt;
        }
    }
    ItemKind kind;
    // The && chain stops at the first failure, so `error` keeps that one reason. Fields are read
    // in this fixed order, whatever their order in the JSON.
    const bool ok =
        readString(object, "name", kind.name, error) && readString(object, "sprite", kind.sprite, error) &&
        readEnum<ItemColor>(object, "color", kind.color, colorFromName,
                            [](int v) { return v >= 0 && v <= 8; }, "colour", error) &&
        readEnum<ItemTypes>(object, "itemType", kind.itemType, itemTypeFromName,
                            [](int v) { return v >= 0 && v <= 4; }, "ball kind", error) &&
        readEnum<Powerups>(object, "powerUp", kind.powerUp, powerupFromName,
                           [](int v) { return v >= 0 && v <= 4; }, "power-up", error) &&
        readString(object, "prefab", kind.prefab, error) &&
        readEnum<ApplyingPrefab>(object, "applyingPrefab", kind.applyingPrefab, applyingPrefabFromName,
                                 [](int v) { return v >= 0 && v <= 2; }, "decoration application", error) &&
        readString(object, "onDestroyEffect", kind.onDestroyEffect, error) &&
        readInt(object, "appearBallAfterDestroyNum", kind.appearBallAfterDestroyNum, error) &&
        readInt(object, "score", kind.score, error) && readString(object, "tag", kind.tag, error);
    // The partly filled record is dropped; callers get a complete kind or none.
    if (!ok) return std::nullopt;
    return kind;
}

std::optional<std::vector<ItemKind>> ParseItemKindTable(const json& array, std::string& error) {
    if (!array.is_array()) {
        error = "items: expected an array";
        return std::nullopt;
    }
    std::vector<ItemKind> items;
    items.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
        std::string why;
        auto kind = ParseItemKind(array[i], why);
        if (!kind) {
            // A message about the whole entry follows a colon, one about a key follows a dot:
            // "items[3]: expected an object", but "items[3].score: expected a whole number".
            error = "items[" + std::to_string(i) + "]" + (why.starts_with("expected") ? ": " : ".") + why;
            return std::nullopt;
        }
        items.push_back(std::move(*kind));
    }
    // Checked only after the last entry is in, because an entry may name a later one as its next
    // stage.
    if (std::string why = CheckItemKindTable(items); !why.empty()) {
        error = "items: " + why;
        return std::nullopt;
    }
    return items;
}

std::string CheckItemKindTable(const std::vector<ItemKind>& items) {
    if (items.empty()) return "the table is empty; it needs an entry at index 0 for the empty cell";
    for (ItemColor c : kPlainColors) {
        bool found = false;
        // Colour and type must match on the same entry; a plain colour found only on other item
        // types does not count.
        for (const ItemKind& k : items) found = found || (k.color == c && k.itemType == ItemTypes::Simple);
        if (!found) return "no Simple entry of colour " + std::string(colorName(c));
    }
    for (Powerups p : {Powerups::FIRE, Powerups::GROW, Powerups::WATER, Powerups::TRIPLE}) {
        bool found = false;
        for (const ItemKind& k : items) found = found || (k.itemType == ItemTypes::Extra && k.powerUp == p);
        if (!found) return "no Extra entry carrying " + std::string(powerupName(p));
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Values below 1 mean no next stage and pass unchecked.
        const int next = items[i].appearBallAfterDestroyNum;
        if (next >= 1 && static_cast<std::size_t>(next) >= items.size())
            return "entry " + std::to_string(i) + " turns into entry " + std::to_string(next) +
                   ", which is not in the table";
    }
    return {};
}

json ItemKindToJson(const ItemKind& kind) {
    return json{
        {"name", kind.name},
        {"sprite", kind.sprite},
        {"color", static_cast<int>(kind.color) == 0 ? json(0) : json(std::string(colorName(kind.color)))},
        {"itemType", std::string(itemTypeName(kind.itemType))},
        {"powerUp", std::string(powerupName(kind.powerUp))},
        {"prefab", kind.prefab},
        {"applyingPrefab", std::string(applyingPrefabName(kind.applyingPrefab))},
        {"onDestroyEffect", kind.onDestroyEffect},
        {"appearBallAfterDestroyNum", kind.appearBallAfterDestroyNum},
        {"score", kind.score},
        {"tag", kind.tag},
    };
}

}  // namespace field
