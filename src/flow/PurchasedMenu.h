#pragma once
// The notice of an obtained boost: its picture and caption. Boost 0 (extra switch balls) takes
// entry 2, boost 2 (aim) entry 1, every other boost entry 0.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Image;
class Text;
}

namespace flow {

class PurchasedMenu : public engine::Component {
public:
    std::vector<std::string> sprites;  // art names
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Text> text;
    std::vector<std::string> strings;

    static int indexFor(int boost) { return boost == 0 ? 2 : boost == 2 ? 1 : 0; }
    void SetIconSprite(int boost);
};

}  // namespace flow
