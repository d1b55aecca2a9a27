#pragma once
// Frame timing of a windowed run, printed on exit with --frame-stats: when the window appeared and
// when the first full frame reached it (wall-clock nanoseconds, so a launcher can subtract its own
// launch time), how many passes of the loop ran and how many of them drew, and the percentiles of
// the intervals between drawn frames while something moved. An interval that spans a rest (the
// loop slept because nothing changed) says nothing about smoothness and is left out.

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace engine {

class FrameStats {
public:
    using Nanoseconds = std::int64_t;

    static Nanoseconds wallClockNow();   // CLOCK_REALTIME
    static Nanoseconds steadyNow();      // CLOCK_MONOTONIC

    void windowShown(Nanoseconds wallClock);
    // One pass of the loop at steady time `now`; `drew` when it put a new picture on the screen,
    // `rested` when the loop slept for want of change since the previous pass.
    void loopPass(Nanoseconds now, bool drew, bool rested);
    // How long the work of a pass took (its frame, without the loop's sleep).
    void passWork(Nanoseconds duration);

    std::int64_t passes() const { return passes_; }
    std::int64_t drawnFrames() const { return drawn_; }
    // The q-quantile (0..1) of the intervals kept, in milliseconds; 0 when there are none.
    double intervalPercentile(double q) const;
    std::size_t intervalCount() const { return intervals_.size(); }

    // Lines starting "frame-stats: ", one figure a line.
    void print(std::ostream& out) const;

private:
    Nanoseconds windowShownWall_ = 0;
    Nanoseconds firstFrameWall_ = 0;
    Nanoseconds firstFrameCpu_ = 0;  // process CPU time at the first frame
    static constexpr Nanoseconds kStartNs = 1000000000;
    Nanoseconds firstFrameSteady_ = 0;
    Nanoseconds lastDrawn_ = 0;
    bool restedSinceDrawn_ = true;  // a rest or an empty pass since the last drawn one
    std::int64_t passes_ = 0;
    std::int64_t drawn_ = 0;
    std::vector<float> intervals_;  // milliseconds
    std::vector<float> work_;       // milliseconds
};

}  // namespace engine
