#include "engine/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <ostream>

namespace engine {

namespace {
FrameStats::Nanoseconds readClock(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<FrameStats::Nanoseconds>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
}  // namespace

FrameStats::Nanoseconds FrameStats::wallClockNow() { return readClock(CLOCK_REALTIME); }
FrameStats::Nanoseconds FrameStats::steadyNow() { return readClock(CLOCK_MONOTONIC); }

void FrameStats::windowShown(Nanoseconds wallClock) {
    if (windowShownWall_ == 0) windowShownWall_ = wallClock;
}

void FrameStats::loopPass(Nanoseconds now, bool drew, bool rested) {
    ++passes_;
    // Only two drawn passes in a row time the pacing: a pass between them that drew nothing had
    // nothing new to show (the pointer paused), and a rest is no stutter either.
    if (rested || !drew) restedSinceDrawn_ = true;
    if (!drew) return;
    if (drawn_++ == 0) {
        firstFrameWall_ = wallClockNow();
        firstFrameSteady_ = now;
        firstFrameCpu_ = readClock(CLOCK_PROCESS_CPUTIME_ID);
    }
    // The opening second loads and rasterises the scene's art: start-up, timed as such above.
    const bool starting = now - firstFrameSteady_ < kStartNs;
    if (!restedSinceDrawn_ && lastDrawn_ != 0 && !starting)
        intervals_.push_back(static_cast<float>(now - lastDrawn_) * 1e-6f);
    lastDrawn_ = now;
    restedSinceDrawn_ = false;
}

void FrameStats::passWork(Nanoseconds duration) { work_.push_back(static_cast<float>(duration) * 1e-6f); }

namespace {
double percentile(std::vector<float> sorted, double q) {
    if (sorted.empty()) return 0;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest value with at least q of the intervals at or below it.
    const auto rank = static_cast<std::size_t>(std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}
}  // namespace

double FrameStats::intervalPercentile(double q) const { return percentile(intervals_, q); }

void FrameStats::print(std::ostream& out) const {
    out << "frame-stats: window-shown-epoch-ns " << windowShownWall_ << '\n';
    out << "frame-stats: first-frame-epoch-ns " << firstFrameWall_ << '\n';
    // The work of the start, whatever else the machine is busy with: CPU time of every thread.
    out << "frame-stats: first-frame-cpu-ms " << firstFrameCpu_ / 1000000 << '\n';
    out << "frame-stats: frames " << drawn_ << " drawn " << passes_ << " passes\n";
    out << std::fixed << std::setprecision(2) << "frame-stats: interval-ms n " << intervals_.size() << " p50 "
        << intervalPercentile(0.5) << " p90 " << intervalPercentile(0.9) << " p99 " << intervalPercentile(0.99)
        << " max " << intervalPercentile(1.0) << '\n';
    out << "frame-stats: work-ms p50 " << percentile(work_, 0.5) << " p99 " << percentile(work_, 0.99) << " max "
        << percentile(work_, 1.0) << '\n';
}

}  // namespace engine
