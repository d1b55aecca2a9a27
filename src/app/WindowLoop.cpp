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
    bool wokeForDecoration = false;  // the last rest ended at a decoration's step, not for an event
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
        const bool events = display_.hadEvents();
        quietPasses = drew || events ? 0 : quietPasses + 1;
        // A decoration's step drew, and nothing else is known to move: no need to look again
        // a frame later before resting.
        const bool onlyDecoration = wokeForDecoration && !events && !engine_.animating();
        if (quietPasses >= config_.quietPassesBeforeRest || onlyDecoration) {
            const std::int64_t timerUs = engine_.realMicrosUntilNextTimer();
            const bool forDecoration = engine_.nextTimerIsFrameRequest();
            const auto timerMs = static_cast<int>(std::min<std::int64_t>(timerUs / 1000 + 1, config_.restTimeoutMs));
            const bool event = display_.waitForEvent(timerMs);
            wokeForDecoration = !event && forDecoration && timerUs / 1000 + 1 <= config_.restTimeoutMs;
            rested = true;
            deadline = FrameStats::steadyNow();
            continue;
        }
        wokeForDecoration = false;
        rested = false;
        deadline += config_.framePeriodNs;
        // Far behind (a stall): start counting again from now rather than rush to catch up.
        if (deadline < now - config_.framePeriodNs) deadline = now;
        if (deadline > now) std::this_thread::sleep_for(std::chrono::nanoseconds(deadline - now));
    }
}

}  // namespace app
