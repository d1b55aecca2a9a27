/*
 * Evaluates the parts of an expectation: lookupPath finds a value in a Json tree,
 * parseExpectedValue turns written text into Json, and compareValues applies the operator to two
 * such values. The functions share no state, and a path that leads nowhere gives an empty result,
 * which differs from a Json null.
 */
#include "app/Expect.h"

#include <charconv>

namespace app {

using engine::Json;

std::optional<Json> lookupPath(const Json& root, std::string_view path) {
    const Json* at = &root;
    while (!path.empty()) {
        const auto dot = path.find('.');
        const std::string part(path.substr(0, dot));
        path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
        // Tested before the object lookup but for arrays and strings only, so an object's own
        // "length" key stays reachable. Nothing may follow it in the path.
        if (part == "length" && (at->is_array() || at->is_string())) {
            if (!path.empty()) return std::nullopt;
            return Json(at->is_array() ? at->size() : at->get_ref<const std::string&>().size());
        }
        if (at->is_object()) {
            auto it = at->find(part);
            if (it == at->end()) return std::nullopt;
            at = &*it;
        } else if (at->is_array()) {
            std::size_t index = 0;
            auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
            // "1x", "-1" and an index equal to the size all find nothing.
            if (ec != std::errc() || ptr != part.data() + part.size() || index >= at->size()) return std::nullopt;
            at = &(*at)[index];
        } else {
            return std::nullopt;
        }
    }
    return *at;
}

Json parseExpectedValue(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    if (text == "null") return nullptr;
    double number = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Only a text that is a number to its end becomes one: "12" gives 12.0, "12a" stays text.
    if (ec == std::errc() && ptr == text.data() + text.size() && !text.empty()) return number;
    return text;
}

bool compareValues(const Json& actual, std::string_view op, const Json& expected) {
    int order = 0;  // -1, 0, 1 when comparable
    bool comparable = false;
    if (actual.is_number() && expected.is_number()) {
        // Both sides become double, so an integer 3 in the tree equals a written "3", which was
        // parsed as 3.0.
        const double a = actual.get<double>(), b = expected.get<double>();
        order = a < b ? -1 : (a > b ? 1 : 0);
        comparable = true;
    } else if (actual.is_string() && expected.is_string()) {
        const auto& a = actual.get_ref<const std::string&>();
        const auto& b = expected.get_ref<const std::string&>();
        order = a < b ? -1 : (a > b ? 1 : 0);
        comparable = true;
    }
    // Booleans, null and mixed kinds fall back to Json's own equality.
    if (op == "==") return comparable ? order == 0 : actual == expected;
    if (op == "!=") return comparable ? order != 0 : actual != expected;
    if (!comparable) return false;
    if (op == "<") return order < 0;
    if (op == "<=") return order <= 0;
    if (op == ">") return order > 0;
    if (op == ">=") return order >= 0;
    return false;
}

}  // namespace app
