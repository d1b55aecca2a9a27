/*
 * Plays checked commands one after another against a running engine and gives back an exit status.
 * run hands each command to execute, whose branches feed input, load scenes, or read and test the
 * snapshot. Whatever lets game time pass goes through frames, which notes a closed window or a
 * requested quit in windowClosed_ and quit_; run looks at both after each command and then ends
 * with success. A command that fails leaves its message in failure_ through fail, and its status
 * stops the script.
 */
#include "app/ScriptDriver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "app/Expect.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Pressable.h"
#include "engine/TextFile.h"
#include "services/HttpClient.h"

namespace app {

// The engine and the snapshot are kept by reference, so both must outlive the driver.
ScriptDriver::ScriptDriver(engine::Engine& engine, const engine::Snapshot& snapshot, DriverHooks hooks)
    : engine_(engine), snapshot_(snapshot), hooks_(std::move(hooks)) {}

int ScriptDriver::run(const ParsedScript& script) {
    file_ = script.file;
    for (const auto& c : script.commands) {
        const int status = execute(c);
        if (status != kExitOk) return status;
        // A closed window or a quit is an early end, not a failure: the remaining commands are
        // skipped and the status stays kExitOk.
        if (quit_ || windowClosed_) break;
    }
    return kExitOk;
}

// Hands the status back so that a command can store its message and leave in one statement, as in
// "return fail(c, reason)".
int ScriptDriver::fail(const ScriptCommand& c, const std::string& reason, int status) {
    failure_ = file_ + ":" + std::to_string(c.line) + ": " + reason + "\n  in: " + c.text;
    return status;
}

// Returns false as soon as the game has ended, and callers that loop must stop then. The quit is
// tested after the frame, so the frame that asked for it has run in full.
bool ScriptDriver::frames(int n) {
    for (int i = 0; i < n; ++i) {
        if (!hooks_.runFrame()) {
            windowClosed_ = true;
            return false;
        }
        if (engine_.quitRequested()) {
            quit_ = true;
            return false;
        }
    }
    return true;
}

bool ScriptDriver::advanceSeconds(double seconds) {
    // Measured on the unscaled clock, so a paused game (time scale 0) still lets the script go on.
    const float end = engine_.unscaledTime() + static_cast<float>(seconds);
    // Both times are rounded to whole microseconds, so a float that falls short by a hair does not
    // cost another frame. The wait ends on the first frame at or past the end: if frames last
    // 0.016 s, 0.5 s from time 0 takes 32 of them, up to 0.512 s.
    const std::int64_t endUs = static_cast<std::int64_t>(std::llround(static_cast<double>(end) * 1e6));
    while (static_cast<std::int64_t>(std::llround(static_cast<double>(engine_.unscaledTime()) * 1e6)) < endUs)
        if (!frames(1)) return false;
    return true;
}

namespace {

engine::Vec2 point(const ScriptCommand& c) {
    return {static_cast<float>(c.numbers.at(0)), static_cast<float>(c.numbers.at(1))};
}

// Where an object is drawn: its canvas's place in the drawing order, then its path of sibling
// indices. Of two objects, the one with the greater key is drawn later, on top.
std::vector<long> drawKey(engine::GameObject* o) {
    std::vector<long> path;
    for (engine::GameObject* at = o; at; at = at->parent()) {
        const engine::GameObject* parent = at->parent();
        // The root has no siblings to be counted among, so it adds no index; the canvas order put
        // in front below takes its place.
        if (!parent) break;
        const auto& siblings = parent->children();
        // The walk goes from the object up to the root, so each index is put in front. The second
        // child of the root's first child ends with the path 0, 1.
        path.insert(path.begin(), static_cast<long>(std::find(siblings.begin(), siblings.end(), at) - siblings.begin()));
    }
    // An object outside the listed canvases keeps -1 and so sorts below those inside one.
    long canvasOrder = -1;
    if (engine::UiSystem* ui = engine::UiSystem::instance()) {
        const auto canvases = ui->canvases();
        const auto* canvas = o->root()->getComponent<engine::Canvas>();
        if (auto it = std::find(canvases.begin(), canvases.end(), canvas); canvas && it != canvases.end())
            canvasOrder = static_cast<long>(it - canvases.begin());
    }
    path.insert(path.begin(), canvasOrder);
    return path;
}

}  // namespace

engine::Pressable* visibleButton(engine::World& world, const std::string& name) {
    engine::Pressable* best = nullptr;
    std::vector<long> bestKey;
    for (const auto& o : world.objects()) {
        if (o->name() != name || o->isDestroyed() || !o->activeInHierarchy()) continue;
        auto* button = o->getComponent<engine::Pressable>();
        if (!button || !button->isActiveAndEnabled() || !button->interactable()) continue;
        std::vector<long> key = drawKey(o.get());
        // Vectors compare element by element and a prefix is the smaller one: {0, 2} beats {0, 1,
        // 5}, and {0, 1, 5} beats its own parent {0, 1}.
        if (!best || key > bestKey) {
            best = button;
            bestKey = std::move(key);
        }
    }
    return best;
}

int ScriptDriver::waitMeasure(const ScriptCommand& c, double limitSeconds) {
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(limitSeconds));
    // Finished: every seed played and no player left running.
    auto finished = [&] {
        const std::optional<engine::Json> measure = snapshot_.field("editor");
        // A missing field counts as not finished, so without a measurement the wait runs on to its
        // time limit.
        if (!measure) return false;
        const std::optional<engine::Json> running = lookupPath(*measure, "measure.running");
        const std::optional<engine::Json> done = lookupPath(*measure, "measure.done");
        const std::optional<engine::Json> seeds = lookupPath(*measure, "measure.seeds");
        // Both conditions are needed: a run that stopped at 40 of 100 seeds is no longer running,
        // yet not finished.
        return running && running->is_boolean() && !running->get<bool>() && done && seeds && *done == *seeds;
    };
    // The measurement runs in child processes, on the wall clock; the frames go on meanwhile.
    if (!frames(1)) return kExitOk;
    // The result is looked at before the clock, so a measurement that is done when the limit
    // passes still succeeds.
    while (!finished()) {
        if (clock::now() >= end) return fail(c, "the level editor's measurement still runs after " + c.args[0] + " s");
        if (!frames(1)) break;
    }
    return kExitOk;
}

int ScriptDriver::waitRequests(const ScriptCommand& c, double limitSeconds) {
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(limitSeconds));
    // At least one frame, so requests that components make when they start are counted.
    if (!frames(1)) return kExitOk;
    while (services::HttpClient::RequestsInFlight() > 0) {
        if (clock::now() >= end)
            return fail(c, std::to_string(services::HttpClient::RequestsInFlight()) +
                               " web request(s) still in flight after " + c.args[0] + " s");
        // The script may wait for the network; the game's own frames never do.
        if (services::HttpClient* http = services::HttpClient::Existing()) http->waitForActivity(5);
        // When the game ends during the wait the command returns kExitOk, and run stops at the
        // flag that frames has set.
        if (!frames(1)) break;
    }
    return kExitOk;
}

void ScriptDriver::key(const std::string& name, bool down) {
    if (hooks_.key) {
        hooks_.key(name, down);
    } else if (down) {
        engine_.input().keyDown(name);
    } else {
        engine_.input().keyUp(name);
    }
}

// Most branches ignore what frames and advanceSeconds return, because run checks the end of the
// game after each command.
int ScriptDriver::execute(const ScriptCommand& c) {
    const auto& a = c.args;
    auto& input = engine_.input();
    if (c.name == "wait") {
        advanceSeconds(c.numbers.at(0));
    } else if (c.name == "frames") {
        frames(static_cast<int>(c.numbers.at(0)));
    } else if (c.name == "until") {
        const double limit = a.size() > 1 ? c.numbers.at(0) : 30.0;
        const float start = engine_.unscaledTime();
        auto state = [&] { return snapshot_.field("state"); };
        // Fails at once when there is no state to begin with, rather than waiting out the limit.
        // If the state goes missing later, the wait continues and the message calls it absent.
        if (!state()) return fail(c, "the game has no state in this scene");
        while (true) {
            auto s = state();
            // Tested before the time limit and before any frame, so a state that already holds
            // passes without advancing the game.
            if (s && s->is_string() && *s == a[0]) break;
            if (engine_.unscaledTime() - start >= static_cast<float>(limit)) {
                const std::string limitText = a.size() > 1 ? a[1] : "30";
                return fail(c, "state " + a[0] + " not reached within " + limitText + " s; the state is " +
                                   (s ? engine::jsonText(*s) : std::string("absent")));
            }
            if (!frames(1)) break;
        }
    } else if (c.name == "press") {
        input.pointerDown(point(c));
    } else if (c.name == "move") {
        input.pointerMove(point(c));
    } else if (c.name == "release") {
        input.pointerUp();
    } else if (c.name == "shoot") {
        // One frame runs with the pointer held and one after its release, so the game sees both
        // conditions.
        input.pointerDown(point(c));
        frames(1);
        input.pointerMove(point(c));
        input.pointerUp();
        frames(1);
    } else if (c.name == "click") {
        engine::Pressable* button = visibleButton(engine_.world(), a[0]);
        if (!button) return fail(c, "no active button named \"" + a[0] + "\"");
        // Presses the button directly, without the pointer, so its place on the screen does not
        // matter.
        button->press();
        frames(1);
    } else if (c.name == "key") {
        key(a[0], true);
        // Down and up both come before the frame; hold is the command that keeps a key down across
        // frames.
        key(a[0], false);
        frames(1);
    } else if (c.name == "wheel") {
        input.wheel(static_cast<float>(c.numbers.at(0)));
        frames(1);
    } else if (c.name == "hold") {
        key(a[0], true);
        advanceSeconds(c.numbers.at(0));
        key(a[0], false);
        frames(1);
    } else if (c.name == "scene") {
        // Scene names are known only to the live world, so the parser cannot check them. A wrong
        // one still counts as bad input and gets that exit status.
        if (!engine_.world().hasScene(a[0])) return fail(c, "no scene named \"" + a[0] + "\"", kExitBadInput);
        engine_.world().loadScene(a[0]);
        frames(1);
    } else if (c.name == "dump") {
        std::string reason;
        if (!engine::writeTextFile(a[0], engine::jsonText(snapshot_.build(), 2) + '\n', reason))
            return fail(c, "cannot write " + a[0] + ": " + reason);
    } else if (c.name == "screenshot") {
        if (!hooks_.screenshot || !hooks_.screenshot(a[0])) return fail(c, "cannot take the screenshot " + a[0]);
    } else if (c.name == "expect") {
        // One snapshot serves both the comparison and the message, so the value reported is the
        // one that was tested.
        const engine::Json snap = snapshot_.build();
        const auto actual = lookupPath(snap, a[0]);
        if (!actual) return fail(c, "the snapshot has no field \"" + a[0] + "\"");
        const engine::Json expected = parseExpectedValue(a[2]);
        if (!compareValues(*actual, a[1], expected))
            return fail(c, "expected " + a[0] + " " + a[1] + " " + engine::jsonText(expected) + ", but it is " +
                               engine::jsonText(*actual));
    } else if (c.name == "wait-measure") {
        return waitMeasure(c, c.numbers.at(0));
    } else if (c.name == "wait-requests") {
        return waitRequests(c, c.numbers.at(0));
    } else if (c.name == "quit") {
        quit_ = true;
    }
    return kExitOk;
}

}  // namespace app
