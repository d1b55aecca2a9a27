#pragma once
// Puts the scene on the screen only where it changed. Each frame the draw list is recorded (the
// draws kept, not made); a frame whose pieces all match the previous frame's is not drawn at all,
// and on a display that keeps its frame only the regions around the pieces that came, went or
// changed are redrawn and sent to the window. Other displays get the whole frame whenever
// anything changed.

#include <vector>

#include "engine/Display.h"
#include "engine/Graphics.h"

namespace engine {

class DrawList;

// The regions a frame must redraw, given the previous frame's pieces and this one's: around every
// piece present in one and not the other. Nearby regions are merged; past `maxRegions` they all
// become one. Empty when the two frames look the same.
std::vector<PixelRect> changedRegions(const std::vector<FramePiece>& previous, const std::vector<FramePiece>& current,
                                      int width, int height, std::size_t maxRegions = 4);

class FramePresenter {
public:
    FramePresenter(Display& display, Graphics& graphics, DrawList& drawList);

    // Records the frame and puts what changed on the screen; true when anything was drawn.
    bool present();
    // Draws the whole frame, changed or not (screenshots of headless runs).
    void presentWhole();

    // Pixels redrawn by the last present() (0 when nothing changed); for the benchmarks.
    long long lastPixelsDrawn() const { return lastPixels_; }

private:
    void record();

    Display& display_;
    Graphics& graphics_;
    DrawList& drawList_;
    std::vector<FramePiece> previous_;
    bool havePrevious_ = false;
    long long lastPixels_ = 0;
};

}  // namespace engine
