#pragma once
// Short notices shown over the game ("toasts"): each text shows for the long duration (3.5 s) in
// a dark rounded box near the bottom of the screen, one at a time, in the order they were asked
// for; later ones wait their turn. The box is drawn on its own canvas above every panel and lets
// the pointer through. Toasts count on the real (unscaled) clock, so a paused game still clears them.
//
// ToastUtil is a plain class (Instance(), made on first use and kept in the engine's registry); the
// box lives on an object "Toast" of the running engine, kept across scene changes and made with the
// first toast.

#include <memory>
#include <string>
#include <vector>

namespace services {

class ToastUtil {
public:
    static constexpr float kLongDuration = 3.5f;

    static ToastUtil& Instance();

    // Queues `text` as a long toast; returns at once.
    void showToast(std::string text);

    // The toasts of the running engine: the one showing first, then those waiting.
    std::vector<std::string> toasts() const;
};

}  // namespace services
