#pragma once
// Where the in-house ad layer draws its cards: a canvas kept across scenes, above the menus and
// below the toasts, that covers the whole window while a card shows and takes every press.
//   "AdCard"   the card (a press on it is the ad's click);
//   "AdClose"  the close button: on an interstitial once its delay has passed, on a rewarded video
//              at any time (before the countdown ends it gives up the reward).
// It also drives the SDK's loads each frame.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Handle.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace ads {

class HouseAdUnit;

class AdScreen : public engine::Component {
public:
    static constexpr const char* kObjectName = "AdScreen";
    // The screen of the running engine, or nullptr before the first ad.
    static AdScreen* Instance() { return engine::registered<AdScreen>(); }

    // The screen of the running engine, created on first use.
    static AdScreen& Ensure();

    void present(const std::shared_ptr<HouseAdUnit>& unit);
    // Takes the card of `unit` away (the unit has closed).
    void dismiss(const HouseAdUnit* unit);

    // What shows: "interstitial", "rewarded" or "" and, while a card shows, its seconds.
    std::string showingFormat() const;
    float secondsLeft() const;
    bool canClose() const;

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void build();
    void pressClose();

    std::shared_ptr<HouseAdUnit> unit_;
    float shownAt_ = 0;
    float length_ = 0;  // the countdown: the close delay or the video
    engine::Handle<engine::GameObject> root_, close_;
    engine::Image* art_ = nullptr;
    engine::Image* glow_ = nullptr;
    engine::Image* bar_ = nullptr;
    engine::Text* title_ = nullptr;
    engine::Text* text_ = nullptr;
    engine::Text* kind_ = nullptr;
    engine::Text* countdown_ = nullptr;
    engine::GameObject* barObject_ = nullptr;
    engine::Button* closeButton_ = nullptr;
};

}  // namespace ads
