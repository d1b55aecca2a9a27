#pragma once
// The game scene's background picture, changing every twenty levels: levels 1 to 20 show the first
// picture, 21 to 40 the second, and so on. A level past the last picture keeps the scene's own.
// The picture is chosen whenever the object becomes active, on the object's sprite or UI image.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace util {

// int(level / 20 - 0.01) in single precision: 0 for levels 1..20, 1 for 21..40.
int backgroundIndex(int level);

class Background : public engine::Component {
public:
    Background() = default;
    // The pictures must be known when the component is added to an active object: it picks at once.
    explicit Background(std::vector<std::string> pictureList) : pictures(std::move(pictureList)) {}

    // Art names of the pictures, in order (content).
    std::vector<std::string> pictures;

    // The picture for `level`, or none when the list has no picture that far.
    std::optional<std::string> pictureFor(int level) const;

protected:
    void onEnable() override;
};

}  // namespace util
