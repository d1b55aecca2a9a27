#pragma once
// The picture and text of the reward notice ("RewardPopup"): index 0 the gems notice, 1 the lives
// notice.

#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace ads {

class RewardIcon : public engine::Component {
public:
    std::vector<std::string> sprites;
    std::vector<std::string> strings;
    engine::Image* icon = nullptr;
    engine::Text* text = nullptr;

    void SetIconSprite(int i);
};

}  // namespace ads
