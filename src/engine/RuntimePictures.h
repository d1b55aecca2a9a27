#pragma once
// Pictures made while the game runs (downloaded profile pictures), drawn like any art: a picture
// put here under a name ("social/player") is found by that name before the art folder is looked
// at. Putting a picture again under the same name replaces it; removing it makes the name draw
// nothing again. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct RuntimePicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // 4 bytes a pixel, rows top down
    std::uint64_t version = 0;       // changes with every put
};

class RuntimePictures {
public:
    static void put(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba);
    static void remove(const std::string& name);
    // The picture under `name`, or null.
    static const RuntimePicture* find(std::string_view name);
};

}  // namespace engine
