/*
 * Collects named values on demand: setField stores suppliers in order, and build and field call
 * them anew each time, so no value is cached here.
 */
#include "engine/Snapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

std::string jsonText(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

Json number(double value) {
    constexpr double kLargestExactInteger = 9007199254740992.0;  // 2^53
    // Up to 2^53 every whole double is exact and fits an int64, so 5.0 becomes 5, while 2.5,
    // larger values, NaN and infinity stay doubles.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= kLargestExactInteger)
        return Json(static_cast<std::int64_t>(value));
    return Json(value);
}

void Snapshot::setField(const std::string& name, Supplier supplier) {
    for (auto& [n, s] : fields_)
        if (n == name) {
            // Replacing in place keeps the field's position in the output.
            s = std::move(supplier);
            return;
        }
    fields_.emplace_back(name, std::move(supplier));
}

void Snapshot::removeField(const std::string& name) {
    std::erase_if(fields_, [&](const auto& f) { return f.first == name; });
}

Json Snapshot::build() const {
    Json out = Json::object();
    for (auto& [name, supplier] : fields_)
        if (auto value = supplier()) out[name] = std::move(*value);
    return out;
}

// An unknown name and a supplier without a value both give nullopt.
std::optional<Json> Snapshot::field(const std::string& name) const {
    for (auto& [n, supplier] : fields_)
        if (n == name) return supplier();
    return std::nullopt;
}

}  // namespace engine
