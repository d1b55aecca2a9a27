#include "engine/Snapshot.h"

#include <algorithm>

namespace engine {

std::string jsonText(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

void Snapshot::setField(const std::string& name, Supplier supplier) {
    for (auto& [n, s] : fields_)
        if (n == name) {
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

std::optional<Json> Snapshot::field(const std::string& name) const {
    for (auto& [n, supplier] : fields_)
        if (n == name) return supplier();
    return std::nullopt;
}

}  // namespace engine
