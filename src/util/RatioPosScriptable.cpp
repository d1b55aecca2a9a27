/*
 * Stores position lists by name, searching from the front.
 */
#include "util/RatioPosScriptable.h"

namespace util {

void RatioPosScriptable::Save(const RatioPos& entry) {
    for (RatioPos& existing : ratioList) {
        if (existing.name == entry.name) {
            // The existing entry keeps its own gameObject handle.
            existing.ratioList = entry.ratioList;
            return;
        }
    }
    ratioList.push_back(entry);
}

// The pointer holds until ratioList next changes.
const RatioPos* RatioPosScriptable::Load(const std::string& name) const {
    for (const RatioPos& existing : ratioList)
        if (existing.name == name) return &existing;
    return nullptr;
}

}  // namespace util
