#pragma once
// One row of a leaderboard on screen: the player's picture, place, name and score.
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Image;
class Text;
}

namespace social {

class LeadboardObject : public engine::Component {
public:
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Text> place;
    engine::Handle<engine::Text> playerName;
    engine::Handle<engine::Text> score;
};

}  // namespace social
