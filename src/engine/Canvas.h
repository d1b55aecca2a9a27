#pragma once
// The screen-space user interface: canvases, the base of every drawn element, the interface of
// the components that take pointer events, and the one UI system that draws every canvas and
// routes the pointer to its elements.
//
// A Canvas sits on a root object ("Canvas") and covers the whole screen. Its elements hang under it
// as objects with a UiRect (layout) and components derived from UiElement (Image, Text). Lengths
// are given in reference units of a portrait reference resolution (1080 x 1920 by default); the
// canvas turns them into pixels with its scale factor, so the same layout fits every screen.
//
// Drawing: after the world, every active canvas in ascending sorting order (then creation order),
// each in hierarchy order: an object's elements before its children, children in order. What is
// drawn last is on top.
//
// Pointer routing, once a frame in the update phase: on a press, the topmost active element with
// raycastTarget under the pointer is hit; the nearest PointerHandler on its object or an ancestor
// receives the press if it accepts the pointer (an interactable button or slider). A hit element
// with no accepting handler swallows the press, so a dimmer behind a popup blocks what lies below.
// While held, the pressed handler is dragged; on release it gets the release and, when the pointer
// is still over it, a click. Mouse pointers also give hover enter/exit.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Graphics.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {

class Engine;
class GameObject;
class UiRect;

// A list of listeners, told in the order they were added. A listener given an owner is skipped
// and dropped once its owner is gone; listeners may add or remove listeners while being told.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    int addListener(Listener fn, const Tracked* owner = nullptr) {
        Entry e{nextId_++, std::move(fn), {}, owner != nullptr};
        if (owner) e.owner = owner->lifeToken();
        entries_.push_back(std::move(e));
        return entries_.back().id;
    }
    void removeListener(int id) { std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }); }
    void removeAllListeners() { entries_.clear(); }
    std::size_t listenerCount() const { return entries_.size(); }

    void invoke(Args... args) {
        std::erase_if(entries_, [](const Entry& e) { return e.hasOwner && e.owner.expired(); });
        const std::vector<Entry> now = entries_;
        for (const Entry& e : now) {
            if (!contains(e.id) || (e.hasOwner && e.owner.expired())) continue;
            if (e.fn) e.fn(args...);
        }
    }

private:
    struct Entry {
        int id;
        Listener fn;
        std::weak_ptr<const int> owner;
        bool hasOwner;
    };
    bool contains(int id) const {
        for (const Entry& e : entries_)
            if (e.id == id) return true;
        return false;
    }
    std::vector<Entry> entries_;
    int nextId_ = 1;
};

// Where and how an element is drawn this frame.
struct UiDrawState {
    Rect rect;               // pixels, y down, with every scale applied
    Vec2 scale{1, 1};        // accumulated object scale (times the press feedback)
    float pixelsPerUnit = 1; // the canvas's scale factor: pixels per reference unit
    float rotation = 0;      // degrees, counter-clockwise
    Color tint = kWhite;     // multiplier from the handlers above (pressed or greyed buttons)
};

// Base of every drawn element. An element needs a UiRect on its object; one is added on awake
// when missing (subclasses that override awake call this one).
class UiElement : public Component {
public:
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    // Whether the element can be hit by the pointer (and so counts for "pointer over the UI").
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    UiRect* rect() const;

    // Component-wise product: a colour through a tint.
    static constexpr Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

    // Called by the UI system in the overlay pass; must not change the scene.
    virtual void draw(Graphics& g, const UiDrawState& state) = 0;

protected:
    void awake() override;

    Color color_ = kWhite;
    bool raycastTarget_ = true;
};

// Implemented by components that take routed pointer events (Button, Slider). Positions are
// screen pixels, y down.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // False: the handler is hit but takes nothing (a greyed button still blocks what lies below).
    virtual bool acceptsPointer() const { return true; }
    virtual void onPointerDown(Vec2 /*screen*/) {}
    virtual void onPointerDrag(Vec2 /*screen*/) {}
    virtual void onPointerUp(Vec2 /*screen*/) {}
    // Released over the handler it was pressed on.
    virtual void onPointerClick(Vec2 /*screen*/) {}
    virtual void onPointerEnter() {}
    virtual void onPointerExit() {}
    // Multiplies the colour of everything drawn on this object and under it.
    virtual Color subtreeTint() const { return kWhite; }
};

class Canvas : public Component {
public:
    // Fit: the whole reference area always shows (scale = min(w / refW, h / refH)); the canvas
    // is wider or taller than the reference by the screen's extra room. MatchWidthOrHeight blends
    // the width and height ratios in log space by `match` (0 = width, 1 = height).
    enum class ScaleMode { Fit, MatchWidthOrHeight };

    Vec2 referenceResolution() const { return reference_; }
    void setReferenceResolution(Vec2 size) { reference_ = size; }
    ScaleMode scaleMode() const { return mode_; }
    void setScaleMode(ScaleMode mode, float match = 0.5f) {
        mode_ = mode;
        match_ = clamp01(match);
    }
    // Canvases are drawn in ascending order; a higher order is on top and gets the pointer first.
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    // Pixels per reference unit on the current screen.
    float scaleFactor() const;
    // The canvas's size in reference units (the screen divided by the scale factor).
    Vec2 size() const;

    // The renderer the UI draws with and measures the screen by; the app sets it once (and clears
    // it before the Graphics goes). Without one, the screen is taken to be the reference size.
    static void setGraphics(Graphics* graphics);
    static Graphics* graphics();
    static Vec2 screenSize();
    static float scaleFor(Vec2 screen, Vec2 reference, ScaleMode mode, float match);

    // A root object carrying a canvas.
    static Canvas* create(World& world, std::string name = "Canvas", int sortingOrder = 0);

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    Vec2 reference_{1080, 1920};
    ScaleMode mode_ = ScaleMode::Fit;
    float match_ = 0.5f;
    int sortingOrder_ = 0;
    bool registered_ = false;
};

// The single system behind every canvas of the running engine: created with the first canvas,
// registered as an overlay pass and as the input's "over the interface" test, and removed with the
// last canvas.
class UiSystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* instance();

    // Routes this frame's pointer; runs at most once a frame (every canvas's update calls it).
    void process();
    void draw(Graphics& g);

    // The topmost active raycast element under a screen point, or nullptr.
    UiElement* raycast(Vec2 screen) const;
    bool isOverInterface(Vec2 screen) const { return raycast(screen) != nullptr; }
    // The canvases in drawing order.
    std::vector<Canvas*> canvases() const;

    // Used by Canvas.
    static void attach(Canvas* canvas);
    static void detach(Canvas* canvas);

private:
    struct Visit;
    template <class Fn>
    void visit(Fn&& fn) const;
    Component* handlerAt(Vec2 screen) const;
    // The pointer in screen pixels; only with a screen.
    Vec2 pointerScreen() const;

    Engine& engine_;
    std::vector<Canvas*> canvases_;  // in attach order
    int overlayId_ = 0;
    std::int64_t lastFrame_ = -1;
    Handle<Component> pressed_;
    Handle<Component> hovered_;
};

}  // namespace engine
