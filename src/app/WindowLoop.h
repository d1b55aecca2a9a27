#pragma once
// The loop of a game played in a window. Frames are paced by the clock, not by the display's
// vertical sync (which some drivers honour by spinning a core): a frame that drew runs the next
// one a frame period after it began. When a pass changed nothing on the screen and no event came,
// the loop rests: it sleeps until an event arrives, a timed sequence or a decoration's next step
// is due, or a quarter of a second has passed, whichever is first. Whatever moves smoothly changes
// the picture every frame (its position is not rounded), so it never lets the loop rest. A pass
// woken for a decoration's step rests again at once when nothing else is known to move.

#include <cstdint>
#include <functional>

namespace engine {
class Display;
class Engine;
class FrameStats;
}  // namespace engine

namespace app {

struct WindowLoopConfig {
    // 62.5 frames a second: a little above 60, so that the odd late wake-up of a loaded machine
    // still lands within a 60 Hz display's frame.
    std::int64_t framePeriodNs = 16000000;
    int restTimeoutMs = 250;
    int quietPassesBeforeRest = 1;
};

class WindowLoop {
public:
    WindowLoop(engine::Engine& engine, engine::Display& display, WindowLoopConfig config = {});

    // `pass` runs one frame and returns false once the window is closed; `drewLastPass` tells
    // whether that frame put anything new on the screen.
    void run(const std::function<bool()>& pass, const std::function<bool()>& drewLastPass,
             engine::FrameStats* stats = nullptr);

private:
    engine::Engine& engine_;
    engine::Display& display_;
    WindowLoopConfig config_;
};

}  // namespace app
