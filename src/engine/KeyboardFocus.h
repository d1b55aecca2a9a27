#pragma once
// The keyboard's and the gamepad's way through the buttons: one pressable at a time has the focus,
// drawn as a gold frame around it. The arrow keys (and the d-pad) move the focus to the nearest
// reachable pressable in that direction, Enter, Space or the pad's A button press it. Reachable
// means what a pointer could press now: a button of the interface whose centre is not covered by
// another element (a panel's dimmer covers everything under it), or a pressable of the world
// (a level of the map) that no interface element covers.
//
// The focus shows once a navigation key was used and hides again when the mouse moves. When the
// focused pressable goes (its panel closed, another panel opened over it), a fresh one is chosen:
// the highest focusPriority, then the largest, then the topmost. A direction with nothing to move
// to is reported through unhandledDirection(), so a scrolling view (the map) can scroll instead.
//
// The app switches the focus off while the same keys aim the launcher.

#include <optional>
#include <vector>

#include "engine/Graphics.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {

class Input;
class Pressable;
class World;

class KeyboardFocus {
public:
    static void setEnabled(bool on);
    static bool enabled();

    // Once a frame in the update phase (the interface system calls it).
    static void process(World& world, const Input& input);
    // Draws the frame around the focused pressable (the last thing of the interface's pass).
    static void draw(Graphics& g);

    static Pressable* focused();
    static bool shown();
    // The arrow pressed this frame that found nothing to move to ({0, 1} = up); zero otherwise.
    static Vec2 unhandledDirection();
    // Forgets the focus (a scene change).
    static void reset();
    // What can take the focus now, and a way to put it somewhere (tests, and code that wants a
    // panel's button focused).
    static std::vector<Pressable*> reachable(World& world);
    static void focusOn(Pressable* pressable);
    // Moves the focus without showing or hiding its frame (a button that now stands for the panel,
    // such as a close button that appears once a wait is over).
    static void moveTo(Pressable* pressable);
};

}  // namespace engine
