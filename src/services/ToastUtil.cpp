/*
 * Shows queued texts one after another in a single box that fades in and out. showToast passes a
 * text to the overlay component, which is built on first need, and the overlay's update times the
 * front of the queue and moves on to the next. The front entry stays queued while it shows, so
 * toasts() can list it first.
 */
#include "services/ToastUtil.h"

#include <deque>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "engine/World.h"

namespace services {

namespace {

constexpr float kFade = 0.25f;

// The box on screen and the queue behind it.
class ToastOverlay : public engine::Component {
public:
    std::deque<std::string> queue;  // front: showing
    engine::Handle<engine::GameObject> box;
    engine::Handle<engine::Image> background;
    engine::Handle<engine::Text> label;

    void push(std::string text) {
        queue.push_back(std::move(text));
        // A size of 1 means nothing was showing before this text. With more, update brings it up
        // when its turn comes.
        if (queue.size() == 1) showFront();
    }

protected:
    void onDestroy() override { gameObject().world().engine().registry().clear<ToastOverlay>(this); }

    void update() override {
        if (queue.empty()) return;
        shownFor_ += engine::engine().unscaledDeltaTime();
        if (shownFor_ >= ToastUtil::kLongDuration) {
            queue.pop_front();
            showFront();
            return;
        }
        // The smaller of the two ramps wins. At 0.1 s the fade-in gives 0.1 / 0.25 = 0.4, at 3.4 s
        // the fade-out gives the same, and from 0.25 s to 3.25 s both are at least 1 and the clamp
        // holds full opacity.
        const float in = shownFor_ / kFade, out = (ToastUtil::kLongDuration - shownFor_) / kFade;
        setAlpha(engine::clamp01(std::min(in, out)));
    }

private:
    void showFront() {
        shownFor_ = 0;
        // With an empty queue this hides the box. The overlay itself sits on the canvas object
        // above it, not on the box.
        if (box) box->setActive(!queue.empty());
        if (queue.empty()) return;
        if (label) label->setText(queue.front());
        // Starts invisible; otherwise the new text could flash at the old opacity before update's
        // first fade step.
        setAlpha(0);
    }

    void setAlpha(float a) {
        // The background tops out at 0.92, so it stays slightly see-through when the text is fully
        // opaque.
        if (background) background->setColor(engine::Color{0.16f, 0.1f, 0.27f, 0.92f * a});
        if (label) label->setColor(engine::Color{1, 1, 1, a});
    }

    float shownFor_ = 0;
};

ToastOverlay* overlay(bool create) {
    if (ToastOverlay* o = engine::registered<ToastOverlay>(); o && !o->isDestroyed()) return o;
    // toasts() passes false, so merely reading the list never builds the canvas.
    if (!create || !engine::Engine::exists()) return nullptr;
    engine::World& world = engine::world();
    // Above every panel and the loading screen.
    engine::Canvas* canvas = engine::Canvas::create(world, "Toast", 1000);
    world.keepAcrossLoads(&canvas->gameObject());
    auto* o = canvas->gameObject().addComponent<ToastOverlay>();
    engine::UiRect* box = engine::UiRect::create(world, "ToastBox", &canvas->gameObject());
    box->setAnchors({0.1f, 0}, {0.9f, 0}).setPivot({0.5f, 0}).setSizeDelta({0, 150}).setAnchoredPosition({0, 220});
    auto* bg = box->gameObject().addComponent<engine::Image>("menus/toast");
    bg->setRaycastTarget(false);
    engine::UiRect* textRect = engine::UiRect::create(world, "ToastText", &box->gameObject());
    textRect->stretch(40, 16, 40, 16);
    auto* text = textRect->gameObject().addComponent<engine::Text>("", 44);
    text->setWrap(true);
    o->box = &box->gameObject();
    o->background = bg;
    o->label = text;
    box->gameObject().setActive(false);
    world.engine().registry().set<ToastOverlay>(o);
    return o;
}

}  // namespace

ToastUtil& ToastUtil::Instance() {
    return engine::engine().registry().ownOnce<ToastUtil>([] { return std::make_unique<ToastUtil>(); });
}

void ToastUtil::showToast(std::string text) {
    if (ToastOverlay* o = overlay(true)) o->push(std::move(text));
}

std::vector<std::string> ToastUtil::toasts() const {
    const ToastOverlay* o = overlay(false);
    return o ? std::vector<std::string>(o->queue.begin(), o->queue.end()) : std::vector<std::string>{};
}

}  // namespace services
