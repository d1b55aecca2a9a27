#include "engine/Input.h"

namespace engine {

void Input::pointerDown(Vec2 world, PointerSource source) { queue_.push_back({Event::Down, world, source, {}}); }
void Input::pointerMove(Vec2 world, PointerSource source) { queue_.push_back({Event::Move, world, source, {}}); }
void Input::pointerUp(PointerSource source) { queue_.push_back({Event::Up, position_, source, {}}); }
void Input::keyDown(std::string key) { queue_.push_back({Event::KeyDown, {}, PointerSource::Keyboard, std::move(key)}); }
void Input::keyUp(std::string key) { queue_.push_back({Event::KeyUp, {}, PointerSource::Keyboard, std::move(key)}); }

void Input::beginFrame() {
    pressed_ = released_ = false;
    pressedKeys_.clear();
    // A press and its release in one frame both count; the release of a press queued in the same
    // frame is kept for the next frame so that the press is seen as held for at least one frame.
    std::vector<Event> later;
    for (auto& e : queue_) {
        if (!later.empty()) {
            later.push_back(e);
            continue;
        }
        switch (e.kind) {
            case Event::Down:
                held_ = pressed_ = true;
                position_ = e.position;
                source_ = e.source;
                pressOverInterface_ = isPointerOverInterface();
                break;
            case Event::Move:
                position_ = e.position;
                source_ = e.source;
                break;
            case Event::Up:
                if (pressed_) {
                    later.push_back(e);
                    break;
                }
                if (held_) released_ = true;
                held_ = false;
                break;
            case Event::KeyDown:
                if (!heldKeys_.count(e.key)) pressedKeys_.insert(e.key);
                heldKeys_.insert(e.key);
                break;
            case Event::KeyUp: heldKeys_.erase(e.key); break;
        }
    }
    queue_ = std::move(later);
}

}  // namespace engine
