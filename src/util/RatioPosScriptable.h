#pragma once
// Positions recorded per camera size, for objects that must sit elsewhere on a taller or wider
// screen. RatioPosElement is one (camera size, position) pair; RatioPos is the list of one named
// object; RatioPosScriptable is the authored asset that keeps such lists while content is made.
// The running game reads only the lists that the content copied onto its ResolutionAdjusters.

#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace util {

struct RatioPosElement {
    float cameraSize = 0;  // an orthographic camera size (half-height in world units)
    engine::Vec3 pos{};    // the world position to take at that size
};

struct RatioPos {
    engine::Handle<engine::GameObject> gameObject;
    std::string name;
    std::vector<RatioPosElement> ratioList;
};

class RatioPosScriptable {
public:
    std::vector<RatioPos> ratioList;

    // Replaces the element list of the entry named like `entry` by a copy of its list, or appends
    // `entry` when no entry has that name.
    void Save(const RatioPos& entry);
    // The entry with that name, or nullptr.
    const RatioPos* Load(const std::string& name) const;
};

}  // namespace util
