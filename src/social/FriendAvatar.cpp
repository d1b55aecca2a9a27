/*
 * Builds a framed picture for the level map and reveals it once the friend's picture has a name.
 * Giving it data, or asking for the picture, starts a coroutine that waits, sets the art on the
 * child renderer, shows both renderers and moves the object beside the friend's level.
 */
#include "social/FriendAvatar.h"

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "map/LevelsMap.h"
#include "map/MapLevel.h"

namespace social {

FriendAvatar* FriendAvatar::Create(engine::World& world, engine::GameObject* parent) {
    engine::GameObject* o = world.createObject(kResource, parent);
    auto* frame = o->addComponent<engine::SpriteRenderer>("button_round", engine::Vec2{1.0f, 1.0f});
    frame->setSortingLayer(engine::kLayerField);
    frame->setSortingOrder(40);
    engine::GameObject* p = world.createObject("Picture", o);
    auto* picture = p->addComponent<engine::SpriteRenderer>("", engine::Vec2{0.78f, 0.78f});
    picture->setSortingLayer(engine::kLayerField);
    picture->setSortingOrder(41);
    auto* avatar = o->addComponent<FriendAvatar>();
    avatar->frame = frame;
    avatar->image = picture;
    avatar->Hide();
    return avatar;
}

void FriendAvatar::Hide() {
    if (auto* f = frame.get()) f->setVisible(false);
    if (auto* i = image.get()) i->setVisible(false);
}

bool FriendAvatar::showing() const {
    const auto* i = image.get();
    return i && i->visible();
}

void FriendAvatar::SetFriendData(std::shared_ptr<FriendData> data) {
    friendData_ = std::move(data);
    if (friendData_) startCoroutine(WaitForPicture());
}

void FriendAvatar::ShowPicture() { startCoroutine(WaitForPicture()); }

engine::Task FriendAvatar::WaitForPicture() {
    engine::Handle<FriendAvatar> self(this);
    // A destroyed avatar also ends the wait; the check after it then leaves the coroutine without
    // touching the dead component.
    auto arrived = [self] {
        FriendAvatar* a = self.get();
        return !a || (a->friendData_ && !a->friendData_->picture.empty());
    };
    co_await engine::until(arrived);
    FriendAvatar* a = self.get();
    if (!a) co_return;
    if (auto* f = a->frame.get()) f->setVisible(true);
    if (auto* i = a->image.get()) {
        i->setArt(a->friendData_->picture);
        i->setVisible(true);
    }
    a->SetPosition();
}

void FriendAvatar::SetPosition() {
    map::LevelsMap* levels = map::LevelsMap::_instance();
    if (!friendData_ || !levels) return;
    // A level object at (5, 3, 0) puts the avatar at (4, 2, 0). When the map has no object for the
    // level, the avatar stays where it is.
    if (map::MapLevel* button = levels->GetLevel(friendData_->level))
        gameObject().setPosition(button->gameObject().position() - engine::Vec3{1, 1, 0});
}

}  // namespace social
