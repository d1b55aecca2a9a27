#include "app/WindowLoop.h"

#include <algorithm>
#include <thread>

#include "engine/Display.h"
#include "engine/Engine.h"
#include "engine/FrameStats.h"

namespace app {

WindowLoop::WindowLoop(engine::Engine& engine, engine::Display& display, WindowLoopConfig config)
    : engine_(engine), display_(display), config_(config) {}

void WindowLoop::run(const std::function<bool()>& pass, const std::function<bool()>& drewLastPass,
                     engine::FrameStats* stats) {
    using engine::FrameStats;
    int quietPasses = 0;
    bool rested = true;
    FrameStats::Nanoseconds deadline = FrameStats::steadyNow();
    while (!engine_.quitRequested()) {
        const FrameStats::Nanoseconds began = FrameStats::steadyNow();
        if (!pass()) break;
        const bool drew = drewLastPass();
        const FrameStats::Nanoseconds now = FrameStats::steadyNow();
        if (stats) {
            stats->loopPass(began, drew, rested);
            stats->passWork(now - began);
        }
        quietPasses = drew || display_.hadEvents() ? 0 : quietPasses + 1;
        if (quietPasses >= config_.quietPassesBeforeRest) {
            const std::int64_t timerUs = engine_.realMicrosUntilNextTimer();
            const auto timerMs = static_cast<int>(std::min<std::int64_t>(timerUs / 1000 + 1, config_.restTimeoutMs));
            display_.waitForEvent(timerMs);
            rested = true;
            deadline = FrameStats::steadyNow();
            continue;
        }
        rested = false;
        deadline += config_.framePeriodNs;
        // Far behind (a stall): start counting again from now rather than rush to catch up.
        if (deadline < now - config_.framePeriodNs) deadline = now;
        if (deadline > now) std::this_thread::sleep_for(std::chrono::nanoseconds(deadline - now));
    }
}

}  // namespace app
