#pragma once
// Runs the engine's frames until a condition holds, with a limit in real time; between frames it
// waits briefly for network activity so the test does not spin.

#include <chrono>
#include <functional>

#include "engine/Engine.h"
#include "services/HttpClient.h"

namespace testsupport {

inline bool runFramesUntil(engine::Engine& eng, const std::function<bool()>& done, double realSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        eng.frame();
        if (services::HttpClient* c = services::HttpClient::Existing()) c->waitForActivity(2);
    }
    return true;
}

}  // namespace testsupport
