#pragma once
// A friend's picture on the level map, beside the level the friend has reached. Its object draws
// a frame (`frame`) and, in a child, the picture (`image`); both stay hidden until the picture
// has arrived.
#include <memory>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "social/FriendData.h"

namespace engine {
class SpriteRenderer;
}

namespace social {

class FriendAvatar : public engine::Component {
public:
    static constexpr const char* kResource = "FriendAvatar";

    engine::Handle<engine::SpriteRenderer> image;
    engine::Handle<engine::SpriteRenderer> frame;

    const std::shared_ptr<FriendData>& GetFriendData() const { return friendData_; }
    void SetFriendData(std::shared_ptr<FriendData> data);
    void ShowPicture();
    void SetPosition();
    void Hide();
    bool showing() const;

    // An avatar object as the map shows it: the frame, the picture and this component.
    static FriendAvatar* Create(engine::World& world, engine::GameObject* parent);

protected:
    void onEnable() override { Hide(); }
    void onDisable() override { Hide(); }

private:
    engine::Task WaitForPicture();
    std::shared_ptr<FriendData> friendData_;
};

}  // namespace social
