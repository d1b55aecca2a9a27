/*
 * Draws the canvases and routes the pointer to their elements through one shared UiSystem, which
 * lives from the first attached canvas to the last detached one. Both jobs use the same walk over
 * the object trees: drawing paints elements as they are met, and a raycast keeps the last one hit,
 * so what is seen on top is also what is touched. Each canvas's update() calls process(), whose
 * frame check lets only the first call in a frame do the routing.
 */
#include "engine/Canvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/Display.h"
#include "engine/Drawable.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/KeyboardFocus.h"
#include "engine/UiRect.h"

namespace engine {

namespace {
Graphics* s_graphics = nullptr;
// Owned here, created with the first canvas and deleted with the last; a plain pointer so that
// no static destructor runs after the engine it refers to is gone.
UiSystem* s_system = nullptr;

// A renderer with a zero width or height counts as no screen, which keeps zero ratios out of the
// scale and pointer mapping.
bool haveScreen() { return s_graphics && s_graphics->width() > 0 && s_graphics->height() > 0; }

// PointerHandler is not derived from Component, so this casts across to the other base and gives
// null for components that take no pointer.
PointerHandler* asHandler(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }
}  // namespace

// ---- UiElement ----

UiRect* UiElement::rect() const { return gameObject().getComponent<UiRect>(); }

void UiElement::awake() { UiRect::of(gameObject()); }

// ---- Canvas ----

void Canvas::setGraphics(Graphics* graphics) { s_graphics = graphics; }
Graphics* Canvas::graphics() { return s_graphics; }

Vec2 Canvas::screenSize() {
    if (haveScreen())
        return {static_cast<float>(s_graphics->width()), static_cast<float>(s_graphics->height())};
    return {1080, 1920};
}

float Canvas::scaleFor(Vec2 screen, Vec2 reference, ScaleMode mode, float match) {
    // Falls back to 1, never 0, because size() divides by the result and the blend below takes
    // logarithms.
    if (reference.x <= 0 || reference.y <= 0) return 1;
    const float wr = screen.x / reference.x, hr = screen.y / reference.y;
    if (wr <= 0 || hr <= 0) return 1;
    // A 1920 x 1080 screen with a 1080 x 1920 reference gives min(1.78, 0.5625) = 0.5625, so the
    // canvas is about 3413 x 1920 units.
    if (mode == ScaleMode::Fit) return std::min(wr, hr);
    // Blending logarithms makes opposite ratios cancel: 2 and 0.5 at match 0.5 give exp2(0) = 1,
    // where a plain average would give 1.25.
    return std::exp2(lerp(std::log2(wr), std::log2(hr), match));
}

float Canvas::scaleFactor() const { return scaleFor(screenSize(), reference_, mode_, match_); }

Vec2 Canvas::size() const { return screenSize() / scaleFactor(); }

Canvas* Canvas::create(World& world, std::string name, int sortingOrder) {
    GameObject* o = world.createObject(std::move(name));
    auto* c = o->addComponent<Canvas>();
    c->setSortingOrder(sortingOrder);
    return c;
}

void Canvas::awake() {
    UiSystem::attach(this);
    registered_ = true;
}

void Canvas::update() {
    if (auto* s = UiSystem::instance()) s->process();
}

void Canvas::onDestroy() {
    if (registered_) UiSystem::detach(this);
    registered_ = false;
}

// ---- UiSystem ----

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    overlayId_ = engine_.drawList().addOverlay([this](Graphics& g) { draw(g); });
    // Input asks with a world position, while raycast() works in screen pixels, hence the
    // conversion. Both hooks capture this, so the destructor has to take them out again.
    engine_.input().setOverInterfaceTest([this](Vec2 world) {
        return haveScreen() && isOverInterface(s_graphics->display().worldToScreen(world));
    });
}

UiSystem::~UiSystem() {
    engine_.drawList().removeOverlay(overlayId_);
    engine_.input().setOverInterfaceTest({});
}

UiSystem* UiSystem::instance() { return s_system; }

void UiSystem::attach(Canvas* canvas) {
    if (!s_system) s_system = new UiSystem(canvas->world().engine());
    assert(&s_system->engine_ == &canvas->world().engine() && "canvases of two engines at once");
    s_system->canvases_.push_back(canvas);
}

void UiSystem::detach(Canvas* canvas) {
    if (!s_system) return;
    std::erase(s_system->canvases_, canvas);
    if (s_system->canvases_.empty()) {
        delete s_system;
        s_system = nullptr;
    }
}

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> out = canvases_;
    // A stable sort keeps attach order among canvases of equal sorting order; sorting a copy
    // leaves canvases_ untouched.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    return out;
}

// One element met by the walk, with what it needs to be drawn and hit.
struct UiSystem::Visit {
    UiElement* element;
    UiDrawState state;
    Rect hit;
};

template <class Fn>
void UiSystem::visit(Fn&& fn) const {
    const Vec2 screen = Canvas::screenSize();
    const UiRect::Frame root = UiRect::rootFrame(screen);
    struct Walker {
        Fn& fn;
        UiRect::Frame root;
        float ppu = 1;
        // Carries two frames down the tree, one for drawing and one for hit testing, laid out
        // separately. The tint is passed by value, so what a handler multiplies in reaches its own
        // object and descendants but not its siblings.
        void walk(GameObject* o, const UiRect::Frame& drawn, const UiRect::Frame& hit, Color tint, bool isRoot) {
            // The canvas object itself, and a child without a UiRect, get the full-screen frame
            // rather than the parent's.
            UiRect::Frame d = root, h = root;
            if (!isRoot) {
                if (const UiRect* r = o->getComponent<UiRect>()) {
                    d = r->layout(drawn, ppu, true);
                    h = r->layout(hit, ppu, false);
                }
            }
            // All handlers are multiplied in before any element is visited, so component order on
            // the object does not matter. Nested handlers compound: a red of 0.58 above and 0.84
            // here gives about 0.49.
            for (const auto& c : o->components())
                if (auto* handler = asHandler(c.get()); handler && c->isActiveAndEnabled())
                    tint = UiElement::multiply(tint, handler->subtreeTint());
            for (const auto& c : o->components()) {
                auto* e = dynamic_cast<UiElement*>(c.get());
                if (!e || !e->isActiveAndEnabled() || e->isDestroyed()) continue;
                Visit v{e, {d.screen(), d.scale, ppu, o->rotation(), tint}, h.screen()};
                fn(v);
            }
            for (std::size_t i = 0; i < o->childCount(); ++i) {
                GameObject* child = o->child(i);
                // Checking the child's own flag is enough, since the walk never descends into an
                // inactive parent.
                if (!child->activeSelf() || child->isDestroyed()) continue;
                if (child->getComponent<Canvas>()) continue;  // a nested canvas draws on its own
                walk(child, d, h, tint, false);
            }
        }
    };
    for (Canvas* c : canvases()) {
        if (!c->isActiveAndEnabled() || c->isDestroyed()) continue;
        Walker w{fn, root, c->scaleFactor()};
        w.walk(&c->gameObject(), root, root, kWhite, true);
    }
}

void UiSystem::draw(Graphics& g) {
    visit([&g](const Visit& v) { v.element->draw(g, v.state); });
    // Drawn after all canvases so the focus display lies on top of them.
    KeyboardFocus::draw(g);
}

UiElement* UiSystem::raycast(Vec2 screen) const {
    UiElement* top = nullptr;
    visit([&](const Visit& v) {
        // Later visits are drawn over earlier ones, so overwriting leaves the topmost hit.
        if (v.element->raycastTarget() && v.hit.contains(screen)) top = v.element;
    });
    return top;
}

Component* UiSystem::handlerAt(Vec2 screen) const {
    UiElement* hit = raycast(screen);
    if (!hit) return nullptr;
    for (GameObject* o = &hit->gameObject(); o; o = o->parent()) {
        // The nearest active handler decides alone: if it refuses the pointer, the search ends
        // with null instead of trying its ancestors.
        for (const auto& c : o->components())
            if (auto* handler = asHandler(c.get()); handler && c->isActiveAndEnabled() && !c->isDestroyed())
                return handler->acceptsPointer() ? c.get() : nullptr;
        // Stops after the canvas's own object, so handlers above a nested canvas are not reached
        // from inside it.
        if (o->getComponent<Canvas>()) break;
    }
    return nullptr;
}

Vec2 UiSystem::pointerScreen() const {
    // Dereferences s_graphics unchecked; process() calls this only after haveScreen() has passed.
    return s_graphics->display().worldToScreen(engine_.input().pointerPosition());
}

void UiSystem::process() {
    if (lastFrame_ == engine_.frameCount()) return;
    lastFrame_ = engine_.frameCount();
    const Input& in = engine_.input();
    if (!haveScreen()) {  // no screen to map the pointer onto: nothing can be under it
        pressed_.reset();
        hovered_.reset();
        return;
    }
    const Vec2 at = pointerScreen();
    KeyboardFocus::process(engine_.world(), in);

    // A release first: in a frame that both releases and presses, the release ends the old press.
    if (in.pointerReleasedThisFrame()) {
        if (Component* c = pressed_.get()) {
            pressed_.reset();
            // Tested before onPointerUp() runs, because that callback may change what lies under
            // the pointer.
            const bool over = handlerAt(at) == c;
            asHandler(c)->onPointerUp(at);
            // A handler that its own onPointerUp() switched off gets no click.
            if (over && c->isActiveAndEnabled()) asHandler(c)->onPointerClick(at);
        }
    }
    if (in.pointerPressedThisFrame()) {
        // Replaces any earlier press, with null when nothing accepts the pointer; the drag and
        // release branches then do nothing.
        pressed_ = handlerAt(at);
        if (Component* c = pressed_.get()) asHandler(c)->onPointerDown(at);
    } else if (in.pointerHeld()) {
        if (Component* c = pressed_.get()) {
            // A handler switched off while held loses the press for good: it gets no later release
            // or click, even if enabled again. Button clears its held flag in onDisable().
            if (c->isActiveAndEnabled())
                asHandler(c)->onPointerDrag(at);
            else
                pressed_.reset();
        }
    }

    // Hover only for a real mouse: a touch or a script has no pointer resting over the screen.
    Component* over = in.pointerSource() == PointerSource::Mouse ? handlerAt(at) : nullptr;
    // Compares with last frame's handler, so enter and exit fire only on a change, with the old
    // handler's exit first.
    if (over != hovered_.get()) {
        if (Component* old = hovered_.get()) asHandler(old)->onPointerExit();
        hovered_ = over;
        if (over) asHandler(over)->onPointerEnter();
    }
}

}  // namespace engine
