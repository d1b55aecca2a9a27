/*
 * Holds pictures by name in one process-wide map. Pointers from find lead into that map and last
 * until the name is removed; a second put under the name changes what they point at.
 */
#include "engine/RuntimePictures.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, RuntimePicture, std::less<>>& pictures() {
    static std::map<std::string, RuntimePicture, std::less<>> all;
    return all;
}
std::uint64_t s_nextVersion = 1;
}  // namespace

void RuntimePictures::put(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba) {
    // The sides are widened before multiplying, so large ones do not overflow int. A 2 x 3 picture
    // needs exactly 24 bytes; a mismatch leaves any earlier picture in place.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return;
    pictures()[name] = RuntimePicture{width, height, std::move(rgba), s_nextVersion++};
}

void RuntimePictures::remove(const std::string& name) {
    auto it = pictures().find(name);
    if (it != pictures().end()) pictures().erase(it);
}

const RuntimePicture* RuntimePictures::find(std::string_view name) {
    auto it = pictures().find(name);
    return it == pictures().end() ? nullptr : &it->second;
}

}  // namespace engine
