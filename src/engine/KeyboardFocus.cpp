#include "engine/KeyboardFocus.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Pressable.h"
#include "engine/World.h"

namespace engine {

namespace {

struct State {
    bool enabled = true;
    bool shown = false;
    Handle<Component> focused;
    Vec2 unhandled{};
    Vec2 lastPointer{};
    bool pointerKnown = false;
    long lastTopLayer = -2;
};

State& state() {
    static State s;
    return s;
}

struct Candidate {
    Pressable* pressable;
    Rect rect;
    long layer;  // which panel it belongs to, in drawing order; -1 for the world
};

// A panel is a child of a canvas: the pressable's layer is its canvas's place in the drawing
// order and its panel's place among the canvas's children.
long layerOf(const Pressable& p) {
    if (p.inWorld()) return -1;
    const GameObject* panel = &p.gameObject();
    const GameObject* canvas = panel->parent();
    while (canvas && !canvas->getComponent<Canvas>()) {
        panel = canvas;
        canvas = canvas->parent();
    }
    const UiSystem* ui = UiSystem::instance();
    if (!canvas || !ui) return 0;
    const std::vector<Canvas*> order = ui->canvases();
    long canvasIndex = 0;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (&order[i]->gameObject() == canvas) canvasIndex = static_cast<long>(i);
    long panelIndex = 0;
    for (std::size_t i = 0; i < canvas->childCount(); ++i)
        if (canvas->child(i) == panel) panelIndex = static_cast<long>(i);
    return canvasIndex * 100000 + panelIndex;
}

Pressable* asPressable(Component* c) { return c ? dynamic_cast<Pressable*>(c) : nullptr; }

bool onScreen(Vec2 p, Vec2 screen) { return p.x >= 0 && p.y >= 0 && p.x < screen.x && p.y < screen.y; }

// Whether a pointer at the pressable's centre would reach it.
bool reachable(const Pressable& p, const Rect& r) {
    const UiSystem* ui = UiSystem::instance();
    const Vec2 screen = Canvas::screenSize();
    const Vec2 centre = r.center();
    if (p.inWorld()) {
        // Off screen a level may still take the focus (the view scrolls to it), unless a panel
        // covers the middle of the screen.
        const Vec2 probe = onScreen(centre, screen) ? centre : screen * 0.5f;
        return !ui || !ui->isOverInterface(probe);
    }
    if (!onScreen(centre, screen) || !ui) return false;
    UiElement* hit = ui->raycast(centre);
    if (!hit) return false;
    // The hit element must belong to this pressable's object or lie under it.
    for (const GameObject* o = &hit->gameObject(); o; o = o->parent()) {
        if (o == &p.gameObject()) return true;
        if (o->getComponent<Pressable>()) return false;
    }
    return false;
}

std::vector<Candidate> candidates(World& world) {
    std::vector<Candidate> out;
    for (const auto& owned : world.objects()) {
        GameObject* o = owned.get();
        if (o->isDestroyed() || !o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            Pressable* p = asPressable(c.get());
            if (!p || !p->isActiveAndEnabled() || !p->interactable()) continue;
            const std::optional<Rect> r = p->focusRect();
            if (r && r->w > 0 && r->h > 0 && reachable(*p, *r)) out.push_back({p, *r, layerOf(*p)});
        }
    }
    return out;
}

const Candidate* find(const std::vector<Candidate>& list, const Pressable* p) {
    for (const Candidate& c : list)
        if (c.pressable == p) return &c;
    return nullptr;
}

long topLayer(const std::vector<Candidate>& list) {
    long top = -2;
    for (const Candidate& c : list) top = std::max(top, c.layer);
    return top;
}

// The preferred first focus: priority, then the panel drawn on top, then size, then the topmost
// on screen, then the leftmost.
const Candidate* fresh(const std::vector<Candidate>& list) {
    const Candidate* best = nullptr;
    auto key = [](const Candidate& c) {
        const float area = c.rect.w * c.rect.h;
        return std::make_tuple(c.pressable->focusPriority(), c.layer, std::round(std::log(std::max(area, 1.0f)) * 4),
                               -c.rect.y, -c.rect.x);
    };
    for (const Candidate& c : list)
        if (!best || key(c) > key(*best)) best = &c;
    return best;
}

// The nearest candidate in a direction (screen y down; `dir` is y up): within 60 degrees of it,
// straight ahead counting more than sideways.
const Candidate* next(const std::vector<Candidate>& list, const Candidate& from, Vec2 dir) {
    const Vec2 d{dir.x, -dir.y};
    const Vec2 origin = from.rect.center();
    const Candidate* best = nullptr;
    float bestCost = 0;
    for (const Candidate& c : list) {
        if (c.pressable == from.pressable) continue;
        const Vec2 v = c.rect.center() - origin;
        const float ahead = v.x * d.x + v.y * d.y;
        const float side = std::abs(v.x * d.y - v.y * d.x);
        if (ahead <= 1 || side > ahead * 1.8f) continue;
        const float cost = ahead + side * 2.5f;
        if (!best || cost < bestCost) {
            best = &c;
            bestCost = cost;
        }
    }
    return best;
}

Vec2 directionPressed(const Input& in) {
    auto any = [&in](std::initializer_list<const char*> keys) {
        for (const char* k : keys)
            if (in.keyPressedThisFrame(k)) return true;
        return false;
    };
    if (any({"up", "pad_dpup"})) return {0, 1};
    if (any({"down", "pad_dpdown"})) return {0, -1};
    if (any({"left", "pad_dpleft"})) return {-1, 0};
    if (any({"right", "pad_dpright"})) return {1, 0};
    return {};
}

bool activatePressed(const Input& in) {
    return in.keyPressedThisFrame("return") || in.keyPressedThisFrame("space") || in.keyPressedThisFrame("pad_a");
}

void focus(State& s, Pressable* p) {
    const bool changed = s.focused.get() != p;
    s.focused = p;
    if (changed && p) p->onFocused();
}

}  // namespace

void KeyboardFocus::setEnabled(bool on) {
    State& s = state();
    s.enabled = on;
    if (!on) s.unhandled = {};
}

bool KeyboardFocus::enabled() { return state().enabled; }
Pressable* KeyboardFocus::focused() { return asPressable(state().focused.get()); }
bool KeyboardFocus::shown() { return state().enabled && state().shown && focused() != nullptr; }
Vec2 KeyboardFocus::unhandledDirection() { return state().unhandled; }

void KeyboardFocus::reset() {
    State& s = state();
    s.focused.reset();
    s.unhandled = {};
}

std::vector<Pressable*> KeyboardFocus::reachable(World& world) {
    std::vector<Pressable*> out;
    for (const Candidate& c : candidates(world)) out.push_back(c.pressable);
    return out;
}

void KeyboardFocus::focusOn(Pressable* pressable) {
    State& s = state();
    focus(s, pressable);
    s.shown = pressable != nullptr;
}

void KeyboardFocus::moveTo(Pressable* pressable) { focus(state(), pressable); }

void KeyboardFocus::process(World& world, const Input& in) {
    State& s = state();
    s.unhandled = {};
    // A mouse that moves takes over from the keyboard: the frame hides until the next key.
    const Vec2 pointer = in.pointerPosition();
    if (in.pointerSource() == PointerSource::Mouse && s.pointerKnown && !(pointer == s.lastPointer)) s.shown = false;
    s.lastPointer = pointer;
    s.pointerKnown = true;
    if (!s.enabled) return;

    const Vec2 dir = directionPressed(in);
    const bool activate = activatePressed(in);
    if (!s.shown && dir == Vec2{} && !activate) return;

    const std::vector<Candidate> list = candidates(world);
    const Candidate* current = find(list, focused());
    // A panel that opened over the focus takes it.
    const long top = topLayer(list);
    if (current && top != s.lastTopLayer && current->layer < top) current = nullptr;
    s.lastTopLayer = top;
    if (!s.shown) {
        // The first key only shows where the focus is; it neither moves nor presses.
        s.shown = true;
        if (!current) current = fresh(list);
        if (current) focus(s, current->pressable);
        if (list.empty()) s.unhandled = dir;
        return;
    }
    if (!current) {
        // The focused pressable went (its panel closed, or one opened over it).
        current = fresh(list);
        if (!current) {
            s.focused.reset();
            s.unhandled = dir;
            return;
        }
        focus(s, current->pressable);
    }
    if (dir != Vec2{}) {
        if (const Candidate* c = next(list, *current, dir))
            focus(s, c->pressable);
        else
            s.unhandled = dir;
    } else if (activate) {
        current->pressable->press();
    }
}

void KeyboardFocus::draw(Graphics& g) {
    if (!shown()) return;
    const std::optional<Rect> r = focused()->focusRect();
    if (!r || r->h <= 0) return;
    // A gold frame a little outside the pressable: a ring around a round or square one, a rounded
    // band around a wide one. It holds still, so that a window showing it can rest.
    const float m = std::max(6.0f, std::min(r->w, r->h) * 0.1f);
    const Rect o{r->x - m, r->y - m, r->w + 2 * m, r->h + 2 * m};
    const bool wide = o.w > o.h * 1.4f;
    g.spriteScreen(wide ? "ui/focus_pill" : "ui/focus_round", o);
}

}  // namespace engine
