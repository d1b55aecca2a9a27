#pragma once
// The state snapshot that scripted sessions dump and test: named fields, each supplied by the
// subsystem that owns the value. A supplier returns nothing while its value does not exist (no
// field is ever faked), and the field is then left out.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

// The JSON text of a value; bytes that are not UTF-8 (a file name, a player's text) come out as
// U+FFFD instead of making the writer throw.
std::string jsonText(const Json& value, int indent = -1);

// A number as the snapshot writes it: a whole value as a JSON integer ("moves": 5), any other as a
// decimal.
Json number(double value);

class Snapshot {
public:
    using Supplier = std::function<std::optional<Json>()>;

    // Adds or replaces a field; fields keep the order in which they were first added.
    void setField(const std::string& name, Supplier supplier);
    void removeField(const std::string& name);

    Json build() const;
    std::optional<Json> field(const std::string& name) const;

private:
    std::vector<std::pair<std::string, Supplier>> fields_;
};

}  // namespace engine
