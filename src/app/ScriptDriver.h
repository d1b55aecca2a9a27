#pragma once
// Runs a checked script against the live game: advances frames, drives the pointer and keys,
// presses buttons, loads scenes, dumps and tests the snapshot and takes screenshots.

#include <filesystem>
#include <functional>
#include <string>

#include "app/Script.h"
#include "engine/Snapshot.h"

namespace engine {
class Engine;
class Pressable;
class World;
}

namespace app {

enum ExitStatus { kExitOk = 0, kExitFailed = 1, kExitBadInput = 2 };

// The pressable button of that name the player sees, as `click` finds it: among the active ones
// (several panels can carry a button of the same name), the one drawn on top; null when none.
engine::Pressable* visibleButton(engine::World& world, const std::string& name);

struct DriverHooks {
    std::function<bool()> runFrame;  // one whole frame; false when the window was closed
    std::function<bool(const std::filesystem::path&)> screenshot;
    // A key going down or up as the keyboard would send it (so it aims on the field); without
    // it, keys go straight to the input.
    std::function<void(const std::string&, bool)> key{};
};

class ScriptDriver {
public:
    ScriptDriver(engine::Engine& engine, const engine::Snapshot& snapshot, DriverHooks hooks);

    // Runs every command; returns the exit status and, on failure, leaves the message in failure().
    int run(const ParsedScript& script);
    const std::string& failure() const { return failure_; }
    bool quitRequested() const { return quit_; }

private:
    int execute(const ScriptCommand& c);
    bool frames(int n);
    bool advanceSeconds(double seconds);
    // Advances one frame, then frames until no web request is in flight; fails after
    // `limitSeconds` of real time.
    int waitRequests(const ScriptCommand& c, double limitSeconds);
    // Advances one frame, then frames until the level editor's measurement has played every seed; fails
    // after `limitSeconds` of real time.
    int waitMeasure(const ScriptCommand& c, double limitSeconds);
    void key(const std::string& name, bool down);
    int fail(const ScriptCommand& c, const std::string& reason, int status = kExitFailed);

    engine::Engine& engine_;
    const engine::Snapshot& snapshot_;
    DriverHooks hooks_;
    std::string file_;
    std::string failure_;
    bool quit_ = false;
    bool windowClosed_ = false;
};

}  // namespace app
