// Input as the frame sees it: events queued before a frame are applied at its start, a press and
// release in the same frame still show the press for one whole frame, and keys report the frame
// they went down in.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"

namespace engine {
namespace {

struct PointerSeen {
    bool pressed, held, released;
    bool operator==(const PointerSeen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PointerSeen& s) {
    return out << "{pressed " << s.pressed << ", held " << s.held << ", released " << s.released << "}";
}

// Records what its update sees of the pointer and of one key, frame by frame.
class InputWatcher : public Component {
public:
    explicit InputWatcher(std::string key) : key_(std::move(key)) {}
    std::vector<PointerSeen> pointer;
    std::vector<std::pair<bool, bool>> keys;  // (pressed this frame, held)
    std::vector<Vec2> positions;
    std::vector<bool> back;

protected:
    void update() override {
        const Input& in = world().engine().input();
        pointer.push_back({in.pointerPressedThisFrame(), in.pointerHeld(), in.pointerReleasedThisFrame()});
        keys.emplace_back(in.keyPressedThisFrame(key_), in.keyHeld(key_));
        positions.push_back(in.pointerPosition());
        back.push_back(in.backPressedThisFrame());
    }

private:
    std::string key_;
};

using Queue = std::function<void(Input&)>;

TEST(Input, PointerPressAndReleaseAreSeenFrameByFrame) {
    struct Case {
        const char* name;
        std::vector<Queue> beforeFrame;  // events queued before each frame
        std::vector<PointerSeen> seen;   // what the update of each frame sees
    };
    const Queue none = [](Input&) {};
    const Queue down = [](Input& in) { in.pointerDown({1, 2}); };
    const Queue up = [](Input& in) { in.pointerUp(); };
    const Queue tap = [](Input& in) {
        in.pointerDown({1, 2});
        in.pointerUp();
    };
    const Queue doubleTap = [](Input& in) {
        in.pointerDown({1, 2});
        in.pointerUp();
        in.pointerDown({3, 4});
        in.pointerUp();
    };
    const Case cases[] = {
        {"press, hold, release", {down, none, up, none},
         {{true, true, false}, {false, true, false}, {false, false, true}, {false, false, false}}},
        {"press and release in one frame", {tap, none, none},
         {{true, true, false}, {false, false, true}, {false, false, false}}},
        {"two taps in one frame", {doubleTap, none, none, none},
         // the second frame both releases the first tap and presses the second
         {{true, true, false}, {true, true, true}, {false, false, true}, {false, false, false}}},
        {"release without a press", {up, none}, {{false, false, false}, {false, false, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine eng;
        auto* watcher = eng.world().createObject("Watcher")->addComponent<InputWatcher>("space");
        for (const auto& queue : c.beforeFrame) {
            queue(eng.input());
            eng.frame();
        }
        EXPECT_EQ(watcher->pointer, c.seen);
    }
}

TEST(Input, PointerPositionFollowsDownAndMoveEvents) {
    Engine eng;
    auto* watcher = eng.world().createObject("Watcher")->addComponent<InputWatcher>("space");
    eng.input().pointerMove({0.5f, 0.5f});
    eng.frame();
    eng.input().pointerDown({1, -1}, PointerSource::Touch);
    eng.input().pointerMove({2, -2}, PointerSource::Touch);
    eng.frame();
    eng.input().pointerUp(PointerSource::Touch);
    eng.frame();
    EXPECT_EQ(watcher->positions, (std::vector<Vec2>{{0.5f, 0.5f}, {2, -2}, {2, -2}}));
    EXPECT_EQ(eng.input().pointerSource(), PointerSource::Touch);
    eng.input().setOverInterfaceTest([](Vec2 p) { return p.x > 1; });
    EXPECT_TRUE(eng.input().isPointerOverInterface());
}

// Where a press began is kept until the next press: an element that goes away under the pointer
// before the release (a banner that the tap closes) still counts.
TEST(Input, APressRemembersWhetherItBeganOverTheInterface) {
    Engine eng;
    bool panelShown = true;
    eng.input().setOverInterfaceTest([&panelShown](Vec2 p) { return panelShown && p.y > 0; });
    struct Case {
        Vec2 at;
        bool overAtPress;
    };
    for (const Case c : {Case{{0, 1}, true}, Case{{0, -1}, false}}) {
        panelShown = true;
        eng.input().pointerDown(c.at);
        eng.frame();
        EXPECT_EQ(eng.input().pressBeganOverInterface(), c.overAtPress);
        panelShown = false;  // the panel closes while the press is held
        eng.input().pointerUp();
        eng.frame();
        EXPECT_TRUE(eng.input().pointerReleasedThisFrame());
        EXPECT_FALSE(eng.input().isPointerOverInterface());
        EXPECT_EQ(eng.input().pressBeganOverInterface(), c.overAtPress);
    }
}

TEST(Input, KeysArePressedInTheFrameTheyGoDown) {
    struct Case {
        const char* name;
        std::vector<Queue> beforeFrame;
        std::vector<std::pair<bool, bool>> seen;  // (pressed this frame, held)
    };
    const Queue none = [](Input&) {};
    const Queue down = [](Input& in) { in.keyDown("space"); };
    const Queue up = [](Input& in) { in.keyUp("space"); };
    const Queue other = [](Input& in) { in.keyDown("a"); };
    const Case cases[] = {
        {"down, hold, up", {down, none, up, none}, {{true, true}, {false, true}, {false, false}, {false, false}}},
        {"repeated down while held", {down, down, up}, {{true, true}, {false, true}, {false, false}}},
        {"another key", {other, none}, {{false, false}, {false, false}}},
        {"down again after up", {down, up, down}, {{true, true}, {false, false}, {true, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine eng;
        auto* watcher = eng.world().createObject("Watcher")->addComponent<InputWatcher>("space");
        for (const auto& queue : c.beforeFrame) {
            queue(eng.input());
            eng.frame();
        }
        EXPECT_EQ(watcher->keys, c.seen);
    }
}

TEST(Input, TheEscapeKeyIsTheBackKey) {
    Engine eng;
    auto* watcher = eng.world().createObject("Watcher")->addComponent<InputWatcher>("escape");
    eng.input().keyDown("escape");
    eng.frame();
    eng.input().keyUp("escape");
    eng.frame();
    EXPECT_EQ(watcher->back, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace engine
