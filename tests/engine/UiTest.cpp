// The user interface on a headless display: rectangles laid out from anchors and pivots at two
// screen sizes, buttons pressed through pointer events and by press(), hidden panels and covered
// buttons out of the pointer's reach, partial images read back from a screenshot, a dragged slider,
// and a composed popup.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Display.h"
#include "engine/Drawable.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/UiRect.h"

namespace engine {
namespace {

// A headless display, an engine and a renderer wired together as the app does.
class UiWorld {
public:
    // The order matters: Graphics is built from the display and the engine's resources, and the
    // root canvas needs the engine's world. A constructor cannot use gtest's ASSERT macros, so a
    // failed open is only recorded in opened, and a test checks that first.
    UiWorld(int w, int h) {
        DisplayConfig dc;
        dc.headless = true;
        dc.width = w;
        dc.height = h;
        opened = display.open(dc);
        EngineConfig ec;
        // The environment variable wins over the path compiled in through GLIMMER_SOURCE_ASSETS.
        // Only an unset variable falls back; one set to an empty string is still used as given.
        const char* assets = std::getenv("GLIMMER_ASSETS");
        ec.assetDir = assets ? assets : GLIMMER_SOURCE_ASSETS;
        engine = std::make_unique<Engine>(ec);
        graphics = std::make_unique<Graphics>(display, engine->resources());
        Canvas::setGraphics(graphics.get());
        // The hook captures this, so the UiWorld must stay at one address while the engine lives.
        // The unique_ptr members and the declared destructor already rule out copying and moving
        // it.
        engine->setRenderHook([this] { display.render([this] { engine->drawList().draw(*graphics); }); });
        canvas = Canvas::create(engine->world());
    }
    ~UiWorld() {
        // The shared Canvas pointer is cleared before the object behind it goes away. The explicit
        // resets then destroy the engine while graphics and display still exist; plain member
        // destruction would run in reverse order of declaration and take graphics first. The
        // display, declared first, goes last.
        Canvas::setGraphics(nullptr);
        engine.reset();
        graphics.reset();
    }

    World& world() { return engine->world(); }
    Input& input() { return engine->input(); }
    // Tests think in screen pixels with y down, the units of screenRect(), while Input is fed
    // world positions, so each pointer helper that takes a position converts through here.
    Vec2 toWorld(Vec2 pixel) const { return display.screenToWorld(pixel); }

    void down(Vec2 pixel) { input().pointerDown(toWorld(pixel)); }
    void move(Vec2 pixel) { input().pointerMove(toWorld(pixel)); }
    // A release carries no position and counts at wherever the pointer was last put, so a test
    // that releases elsewhere calls move() first.
    void up() { input().pointerUp(); }
    void frame() { engine->frame(); }

    // A null parent puts the element directly under the root canvas. Siblings stack in order of
    // creation, so the order of rect() calls in a test decides what covers what.
    UiRect* rect(std::string name, GameObject* parent = nullptr) {
        return UiRect::create(world(), std::move(name), parent ? parent : &canvas->gameObject());
    }
    // A button with an image, counting its clicks.
    Button* button(std::string name, Vec2 size, Vec2 offset, int* clicks, GameObject* parent = nullptr) {
        UiRect* r = rect(std::move(name), parent);
        r->centered(size, offset);
        r->gameObject().addComponent<Image>("button_green");
        auto* b = r->gameObject().addComponent<Button>();
        // The listener keeps the raw pointer, so the caller's counter must outlive any press of
        // this button. Passing null gives a button that counts nothing.
        if (clicks) b->onClick.addListener([clicks] { ++*clicks; });
        return b;
    }

    Display display;
    bool opened = false;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Graphics> graphics;
    // Not owned here: the canvas belongs to the engine's world and must not be used after the
    // engine is reset.
    Canvas* canvas = nullptr;
};

// A rendered frame read back through a screenshot file.
class Shot {
public:
    // Each step runs only if the one before succeeded, and a failure to save, load or convert
    // leaves surface_ null, which ok() reports. The pixels are in memory once this returns, so a
    // later shot may reuse the same name and overwrite the file.
    explicit Shot(UiWorld& ui, const std::string& name) {
        const auto file = std::filesystem::path(::testing::TempDir()) / ("ui_" + name + ".png");
        if (ui.display.screenshot(file)) surface_ = IMG_Load(file.string().c_str());
        // Converting to one fixed 32-bit format lets at() decode pixels the same way whatever
        // layout the PNG loader chose.
        if (surface_) surface_ = SDL_ConvertSurfaceFormat(owned(surface_), SDL_PIXELFORMAT_ARGB8888, 0);
    }
    ~Shot() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool ok() const { return surface_ != nullptr; }
    // Needs ok() to be true and a point inside the image, since neither is checked here. Fractions
    // are cut off, so 12.9 reads pixel 12. Alpha is not read and comes back as 255.
    SDL_Color at(Vec2 p) const {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        // The pitch is the row length in bytes and may include padding, so the row is found with
        // byte arithmetic before the pointer is treated as 32-bit pixels.
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        const Uint32 v = reinterpret_cast<const Uint32*>(row)[x];
        // ARGB8888 holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. For example
        // 0xFF181C30 unpacks to 24, 28, 48, which is the colour isBackground() looks for.
        return {static_cast<Uint8>(v >> 16), static_cast<Uint8>(v >> 8), static_cast<Uint8>(v), 255};
    }
    // The display's clear colour: nothing was drawn there.
    bool isBackground(Vec2 p) const {
        const SDL_Color c = at(p);
        // The match is exact, so even a faint translucent layer over the clear colour makes a
        // point count as drawn. If the display's clear colour changes, these numbers must change
        // with it.
        return c.r == 24 && c.g == 28 && c.b == 48;
    }

private:
    // Frees the loaded surface once its converted copy exists.
    SDL_Surface* owned(SDL_Surface* s) {
        // pending_ holds the loaded surface until the Shot itself is destroyed. The destructor
        // body frees only the converted copy, so the two pointers never free the same surface.
        pending_.reset(s);
        return s;
    }
    struct Free {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<SDL_Surface, Free> pending_;
    SDL_Surface* surface_ = nullptr;
};

// Fractions run from the top left corner with v pointing down, so v = 0.8 is near the bottom edge,
// unlike anchors, where y = 1 is the top.
Vec2 lerp2(const Rect& r, float u, float v) { return {r.x + r.w * u, r.y + r.h * v}; }

// ---- layout ----

TEST(UiLayout, AnchorsPivotsAndScaleAtTwoScreenSizes) {
    struct Case {
        const char* name;
        std::function<void(UiRect&)> setup;
        Rect onReference;  // where it lands on a 1080 x 1920 screen (pixels, y down)
    };
    // Offsets point up in y while the expected pixels point down, and anchored() uses the anchor
    // as pivot too. So an offset of {20, -40} from the top left lands at pixel (20, 40), and {-30,
    // 50} from the bottom right puts a 300 x 120 box at x = 750, y = 1750.
    const Case cases[] = {
        {"centred", [](UiRect& r) { r.centered({540, 960}); }, {270, 480, 540, 960}},
        {"top-left corner", [](UiRect& r) { r.anchored({0, 1}, {200, 100}, {20, -40}); }, {20, 40, 200, 100}},
        {"bottom-right corner", [](UiRect& r) { r.anchored({1, 0}, {300, 120}, {-30, 50}); },
         {1080 - 30 - 300, 1920 - 50 - 120, 300, 120}},
        {"stretched with an inset", [](UiRect& r) { r.stretch(60); }, {60, 60, 1080 - 120, 1920 - 120}},
        {"top band", [](UiRect& r) { r.topBand(200, 20); }, {20, 20, 1040, 200}},
        {"anchor span with a bottom pivot",
         [](UiRect& r) {
             // Split anchors give the width: 0.25 to 0.75 of 1080 is 270 to 810, and a zero size
             // delta adds nothing. The y anchors coincide, so the height is the delta, 200. The
             // bottom pivot sits 100 above the middle, which puts the top edge at 1920 - 1260 =
             // 660.
             r.setAnchors({0.25f, 0.5f}, {0.75f, 0.5f}).setPivot({0.5f, 0}).setSizeDelta({0, 200});
             r.setAnchoredPosition({0, 100});
         },
         {270, 1920 - (960 + 100 + 200), 540, 200}},
        {"local position adds to the anchored position",
         [](UiRect& r) {
             r.centered({100, 100}, {10, 0});
             r.gameObject().setLocalPosition({0, -50, 0});
         },
         {540 + 10 - 50, 960 + 50 - 50, 100, 100}},
        {"inside a parent scaled to one half",
         [](UiRect& r) {
             // The parent shrinks about its centre from 600 to 300 units, so its corner moves to
             // (390, 810), and the 100-unit child in that corner shows as 50.
             r.gameObject().parent()->getComponent<UiRect>()->centered({600, 600});
             r.gameObject().parent()->setLocalScale({0.5f, 0.5f, 1});
             r.anchored({0, 1}, {100, 100});
         },
         {540 - 150, 960 - 150, 50, 50}},
    };
    // Both widths give an exact 9:16 screen, 180 x 320 and 360 x 640, so the reference shape fits
    // without a margin and one factor k, 1/6 or 1/3, scales every expected number.
    for (const int width : {180, 360}) {
        UiWorld ui(width, width * 16 / 9);
        ASSERT_TRUE(ui.opened);
        const float k = static_cast<float>(width) / 1080.0f;
        EXPECT_FLOAT_EQ(ui.canvas->scaleFactor(), k);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at width " + std::to_string(width));
            // Each case gets a fresh full-screen parent, because one of them resizes and scales it
            // and would otherwise spoil the cases that follow.
            UiRect* parent = ui.rect("parent");
            parent->stretch();
            UiRect* r = ui.rect("element", &parent->gameObject());
            c.setup(*r);
            // No frame has run since the setup, so this also requires the rectangle to be worked
            // out from the current settings on request.
            const Rect got = r->screenRect();
            EXPECT_NEAR(got.x, c.onReference.x * k, 1e-3);
            EXPECT_NEAR(got.y, c.onReference.y * k, 1e-3);
            EXPECT_NEAR(got.w, c.onReference.w * k, 1e-3);
            EXPECT_NEAR(got.h, c.onReference.h * k, 1e-3);
            ui.world().destroy(&parent->gameObject());
            // The loop runs no frames, so destroyed objects are swept by hand before the next case
            // creates others with the same names.
            ui.world().sweepDestroyed();
        }
    }
}

TEST(UiLayout, ScaleFactorFitsTheReferenceOrMatchesWidthOrHeight) {
    const Vec2 ref{1080, 1920};
    struct Case {
        Vec2 screen;
        Canvas::ScaleMode mode;
        float match;
        float expected;
    };
    // Fit takes the smaller of the two ratios: 400 x 640 gives 0.370 for width and 0.333 for
    // height, so 0.333. In the matching mode 0 means width alone and 1 height alone, while 0.5 is
    // the geometric mean of both, about 0.351, not the arithmetic one.
    const Case cases[] = {
        {{540, 960}, Canvas::ScaleMode::Fit, 0, 0.5f},
        {{400, 640}, Canvas::ScaleMode::Fit, 0, 640.0f / 1920.0f},          // wider: height limits
        {{400, 1000}, Canvas::ScaleMode::Fit, 0, 400.0f / 1080.0f},         // taller: width limits
        {{400, 640}, Canvas::ScaleMode::MatchWidthOrHeight, 0, 400.0f / 1080.0f},
        {{400, 640}, Canvas::ScaleMode::MatchWidthOrHeight, 1, 640.0f / 1920.0f},
        {{400, 640}, Canvas::ScaleMode::MatchWidthOrHeight, 0.5f, std::sqrt(400.0f / 1080.0f * 640.0f / 1920.0f)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Canvas::scaleFor(c.screen, ref, c.mode, c.match), c.expected, 1e-5)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

// ---- buttons ----

TEST(UiButton, ClicksOnlyWhenReleasedOverTheButtonItWentDownOn) {
    struct Case {
        const char* name;
        bool interactable;
        std::function<void(UiWorld&, Vec2 over, Vec2 away)> act;
        int clicks;
    };
    const Case cases[] = {
        {"down and up over it", true, [](UiWorld& ui, Vec2 over, Vec2) {
             ui.down(over);
             ui.frame();
             ui.up();
             ui.frame();
         }, 1},
        {"down over it, up elsewhere", true, [](UiWorld& ui, Vec2 over, Vec2 away) {
             ui.down(over);
             ui.frame();
             ui.move(away);
             ui.up();
             ui.frame();
         }, 0},
        {"down elsewhere, up over it", true, [](UiWorld& ui, Vec2 over, Vec2 away) {
             ui.down(away);
             ui.frame();
             ui.move(over);
             ui.up();
             ui.frame();
         }, 0},
        {"a tap within one frame", true, [](UiWorld& ui, Vec2 over, Vec2) {
             // Both events arrive before a frame has looked at the input, so a press must not get
             // lost when its release comes in the same frame. The second frame would reveal a
             // double click.
             ui.down(over);
             ui.up();
             ui.frame();
             ui.frame();
         }, 1},
        {"press()", true, [](UiWorld& ui, Vec2, Vec2) { ui.world().find("Play")->getComponent<Button>()->press(); }, 1},
        {"pointer on a greyed button", false, [](UiWorld& ui, Vec2 over, Vec2) {
             ui.down(over);
             ui.frame();
             ui.up();
             ui.frame();
         }, 0},
        {"press() on a greyed button", false,
         [](UiWorld& ui, Vec2, Vec2) { ui.world().find("Play")->getComponent<Button>()->press(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld ui(180, 320);
        ASSERT_TRUE(ui.opened);
        int clicks = 0, sounds = 0;
        // The click sound is shared by all buttons, so it is set per case and counted next to the
        // clicks.
        Button::setClickSound([&sounds] { ++sounds; });
        Button* b = ui.button("Play", {400, 150}, {0, -300}, &clicks);
        b->setInteractable(c.interactable);
        ui.frame();
        const Rect r = b->getComponent<UiRect>()->screenRect();
        // The away point is 20 pixels above the top edge. At scale 1/6 the button spans about y =
        // 197 to 222, so the point at about 177 is off the button but still on the screen.
        c.act(ui, r.center(), {r.center().x, r.y - 20});
        ui.frame();
        EXPECT_EQ(clicks, c.clicks);
        // A click and its sound go together: press() makes one as well, and a greyed button stays
        // silent.
        EXPECT_EQ(sounds, c.clicks);
        // The callback refers to a local counter that dies with this iteration, so it must be
        // removed before the scope ends.
        Button::setClickSound({});
    }
}

TEST(UiButton, HeldButtonShrinksAndEasesBack) {
    UiWorld ui(180, 320);
    ASSERT_TRUE(ui.opened);
    Button* b = ui.button("Play", {400, 150}, {}, nullptr);
    ui.frame();
    const Vec2 centre = b->getComponent<UiRect>()->screenRect().center();
    ui.down(centre);
    ui.engine->runFrames(20);
    // The easing has to arrive at its target within these 20 frames, not just come near it,
    // because the comparison allows only rounding error.
    EXPECT_FLOAT_EQ(b->feedbackScale(), Button::kPressedScale);
    // Only the drawn rectangle shrinks. The hit area keeps its full size, so a pointer held near
    // the edge does not slip off the button as it gets smaller.
    EXPECT_LT(b->getComponent<UiRect>()->screenRect().w, b->getComponent<UiRect>()->hitRect().w);
    ui.up();
    ui.engine->runFrames(40);
    // The pointer was released over the button, yet the scale returns to 1 and not to the hover
    // scale: hovering needs the mouse source used in the next step.
    EXPECT_FLOAT_EQ(b->feedbackScale(), 1.0f);
    ui.input().pointerMove(ui.toWorld(centre), PointerSource::Mouse);  // a resting mouse hovers
    ui.engine->runFrames(40);
    EXPECT_TRUE(b->hovered());
    EXPECT_FLOAT_EQ(b->feedbackScale(), Button::kHoverScale);
}

TEST(UiButton, HiddenPanelIsNeitherHitNorOverTheInterface) {
    UiWorld ui(180, 320);
    ASSERT_TRUE(ui.opened);
    UiRect* panel = ui.rect("MenuPause");
    panel->centered({800, 800});
    panel->gameObject().addComponent<Image>("panel");
    int clicks = 0;
    Button* b = ui.button("CloseMenu", {300, 120}, {}, &clicks, &panel->gameObject());
    ui.frame();
    const Vec2 centre = b->getComponent<UiRect>()->screenRect().center();

    // Only the panel is switched off; the button inside it is untouched and must become
    // unreachable through its parent.
    panel->gameObject().setActive(false);
    ui.move(centre);
    ui.frame();
    EXPECT_FALSE(ui.input().isPointerOverInterface());
    ui.down(centre);
    ui.frame();
    ui.up();
    ui.frame();
    EXPECT_EQ(clicks, 0);

    panel->gameObject().setActive(true);
    ui.frame();
    // The pointer has not moved since the panel was hidden, so what lies under it must be looked
    // up again each frame and not only on movement.
    EXPECT_TRUE(ui.input().isPointerOverInterface());
    ui.down(centre);
    ui.frame();
    ui.up();
    ui.frame();
    // Exactly one click also shows that the press made while the panel was hidden was not kept and
    // delivered later.
    EXPECT_EQ(clicks, 1);
}

TEST(UiButton, TopmostElementUnderThePointerTakesThePress) {
    struct Case {
        const char* name;
        // Builds the scene and returns which button should get the click ("" = none).
        std::function<std::string(UiWorld&, int* a, int* b)> build;
    };
    const Case cases[] = {
        {"the later sibling is drawn on top", [](UiWorld& ui, int* a, int* b) {
             ui.button("A", {400, 200}, {}, a);
             ui.button("B", {400, 200}, {100, 0}, b);
             return std::string("B");
         }},
        {"a canvas with a higher sorting order is on top", [](UiWorld& ui, int* a, int* b) {
             // B is created later but on the default canvas, so A wins only if the canvas sorting
             // order counts before the order of creation.
             Canvas* front = Canvas::create(ui.world(), "Front", 5);
             ui.button("A", {400, 200}, {}, a, &front->gameObject());
             ui.button("B", {400, 200}, {100, 0}, b);
             return std::string("A");
         }},
        {"a dimmer over both blocks the press", [](UiWorld& ui, int* a, int* b) {
             ui.button("A", {400, 200}, {}, a);
             ui.button("B", {400, 200}, {100, 0}, b);
             // The dimmer is a plain image with no button, so the press ends there and neither
             // counter moves, although both buttons show through it.
             ui.rect("Dimmer")->stretch().gameObject().addComponent<Image>("", Color{0, 0, 0, 0.5f});
             return std::string();
         }},
        {"a text over a button lets the press through", [](UiWorld& ui, int* a, int*) {
             ui.button("A", {400, 200}, {}, a);
             // The text's rectangle covers the whole screen, so the press reaches A only because
             // texts are passed over. No B exists here and its counter stays 0.
             ui.rect("Label")->stretch().gameObject().addComponent<Text>("Play");
             return std::string("A");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld ui(180, 320);
        ASSERT_TRUE(ui.opened);
        int a = 0, b = 0;
        const std::string winner = c.build(ui, &a, &b);
        ui.frame();
        // A point inside both buttons: the overlap is 300 reference units wide around x = +50.
        const Rect ra = ui.world().find("A")->getComponent<UiRect>()->screenRect();
        // Three quarters along A, which spans -200 to 200 units, is +100, and B spans -100 to 300,
        // so the point is inside both.
        const Vec2 p{ra.x + ra.w * 0.75f, ra.center().y};
        ui.down(p);
        ui.frame();
        ui.up();
        ui.frame();
        EXPECT_EQ(a, winner == "A" ? 1 : 0);
        EXPECT_EQ(b, winner == "B" ? 1 : 0);
        // This holds for the dimmer too: being over the interface needs any element that takes the
        // pointer, not a button.
        EXPECT_TRUE(ui.input().isPointerOverInterface());
    }
}

// ---- images ----

TEST(UiImage, FillAmountDrawsOnlyPartOfTheImage) {
    struct Case {
        const char* name;
        std::string art;
        FillMethod method;
        float fill;
        Vec2 shown, hidden;  // sample points as fractions of the rectangle
    };
    // A vertical fill grows from the bottom: 40 % covers v from 0.6 to 1, so 0.8 is drawn and 0.4
    // is bare. The radial quarter covers the upper right, which leaves the lower left sample bare.
    const Case cases[] = {
        {"bar, horizontal half", "bar_fill", FillMethod::Horizontal, 0.5f, {0.3f, 0.5f}, {0.7f, 0.5f}},
        {"panel, vertical 40 %", "panel", FillMethod::Vertical, 0.4f, {0.5f, 0.8f}, {0.5f, 0.4f}},
        {"panel, radial quarter", "panel", FillMethod::Radial, 0.25f, {0.7f, 0.3f}, {0.3f, 0.7f}},
        {"flat colour, horizontal 30 %", "", FillMethod::Horizontal, 0.3f, {0.2f, 0.5f}, {0.4f, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld ui(360, 640);
        ASSERT_TRUE(ui.opened);
        UiRect* r = ui.rect("Fill");
        r->centered({900, c.art == "bar_fill" ? 120.0f : 900.0f});
        auto* img = r->gameObject().addComponent<Image>(c.art, c.art.empty() ? Color{1, 0.5f, 0, 1} : kWhite);
        img->setFillMethod(c.method);
        img->setFillAmount(c.fill);
        ui.frame();
        Shot shot(ui, "fill");
        ASSERT_TRUE(shot.ok());
        // Fill changes how much is drawn and not the rectangle, so rr also serves for the second
        // shot.
        const Rect rr = r->screenRect();
        EXPECT_FALSE(shot.isBackground(lerp2(rr, c.shown.x, c.shown.y)));
        EXPECT_TRUE(shot.isBackground(lerp2(rr, c.hidden.x, c.hidden.y)));

        img->setFillAmount(1);  // the whole image covers the hidden sample too
        ui.frame();
        Shot full(ui, "full");
        ASSERT_TRUE(full.ok());
        EXPECT_FALSE(full.isBackground(lerp2(rr, c.hidden.x, c.hidden.y)));
    }
}

// ---- sliders ----

TEST(UiSlider, DraggingSetsTheValueWhenInteractable) {
    for (const bool interactable : {true, false}) {
        SCOPED_TRACE(interactable ? "interactable" : "progress bar");
        UiWorld ui(360, 640);
        ASSERT_TRUE(ui.opened);
        UiRect* track = ui.rect("Volume");
        track->centered({800, 80});
        track->gameObject().addComponent<Image>("bar_bg");
        auto* slider = track->gameObject().addComponent<Slider>();
        UiRect* fillRect = ui.rect("Fill", &track->gameObject());
        fillRect->stretch();
        slider->setFill(fillRect->gameObject().addComponent<Image>("bar_fill"));
        UiRect* knob = ui.rect("Handle", &track->gameObject());
        knob->setSizeDelta({90, 90});
        slider->setHandle(knob);
        slider->setRange(10, 50);
        // The value is set before the listener is added, so told records only what the drag
        // causes.
        slider->setValue(30);
        slider->setInteractable(interactable);
        std::vector<float> told;
        slider->onValueChanged.addListener([&told](float v) { told.push_back(v); });
        ui.frame();

        const Rect r = track->hitRect();
        ui.down(lerp2(r, 0.25f, 0.5f));
        ui.frame();
        ui.move(lerp2(r, 0.75f, 0.5f));
        ui.frame();
        // Read before the pointer leaves the track, since the next move changes the value again.
        const float dragged = slider->value();
        // The track ends near x = 313, so this point is outside it but still on the 360-pixel
        // screen. The drag must go on following a pointer that has left the rectangle.
        ui.move({r.x + r.w + 40, r.center().y});  // past the end: clamped to the maximum
        ui.frame();
        ui.up();
        ui.frame();

        if (interactable) {
            EXPECT_NEAR(dragged, 10 + 0.75f * 40, 1e-3);
            EXPECT_FLOAT_EQ(slider->value(), 50);
            // One notification for each step of the drag, 20, 40 and 50, and none for the release.
            ASSERT_EQ(told.size(), 3u);
            EXPECT_NEAR(told[0], 10 + 0.25f * 40, 1e-3);
        } else {
            EXPECT_FLOAT_EQ(slider->value(), 30);
            EXPECT_TRUE(told.empty());
        }
        // The interactable slider ends at 1 and the progress bar at (30 - 10) / 40 = 0.5. Fill and
        // handle must follow in both cases, so a bar that ignores the pointer still shows its
        // value.
        const float t = slider->normalizedValue();
        EXPECT_FLOAT_EQ(slider->fill()->fillAmount(), t);
        EXPECT_NEAR(knob->screenRect().center().x, r.x + r.w * t, 1e-3);
    }
}

// ---- a composed popup ----

// A level-start popup: dimmer, panel, header ribbon with a title, three stars, a progress bar at
// 0.6, a volume slider, two icon buttons with labels and a close button.
GameObject* buildPopup(UiWorld& ui) {
    // Created first and beside the panel rather than inside it, so it lies under the popup and is
    // not a child of the object returned.
    ui.rect("Dimmer")->stretch().gameObject().addComponent<Image>("", Color{0.04f, 0.02f, 0.12f, 0.55f});
    UiRect* panel = ui.rect("MenuPlay");
    panel->centered({880, 1100}, {0, -20});
    panel->gameObject().addComponent<Image>("panel");
    GameObject* p = &panel->gameObject();

    UiRect* header = ui.rect("Header", p);
    // The offset of 80 lifts the ribbon above the panel's top edge, leaving 100 of its 180 units
    // over the panel.
    header->anchored({0.5f, 1}, {720, 180}, {0, 80});
    header->setPivot({0.5f, 1});
    header->gameObject().addComponent<Image>("panel_header")->setPreserveAspect(true);
    UiRect* title = ui.rect("Title", &header->gameObject());
    title->stretch(80, 34, 80, 56);
    auto* t = title->gameObject().addComponent<Text>("Level 12", 66);
    t->setBold(true);
    t->setEffect(Text::Effect::Outline, Color::rgba(120, 20, 70, 230), 3.5f);

    for (int i = 0; i < 3; ++i) {
        UiRect* star = ui.rect("Star" + std::to_string(i + 1), p);
        // The middle star is larger and sits 40 units higher; the centres are at x = -210, 0 and
        // 210.
        const float lift = i == 1 ? 40.0f : 0.0f;
        const float size = i == 1 ? 200.0f : 160.0f;
        star->anchored({0.5f, 1}, {size, size}, {static_cast<float>(i - 1) * 210, -270 + lift});
        // anchored() took the top edge as pivot; moving it to the middle makes the offset place
        // the star's centre whatever its size.
        star->setPivot({0.5f, 0.5f});
        star->gameObject().addComponent<Image>(i < 2 ? "star_full" : "star_empty");
    }

    UiRect* goal = ui.rect("Goal", p);
    goal->anchored({0.5f, 1}, {700, 60}, {0, -440});
    auto* gt = goal->gameObject().addComponent<Text>("Score 4,200 / 7,000", 44, Color::rgba(92, 56, 140));
    gt->setBold(true);

    UiRect* bar = ui.rect("Progress", p);
    bar->anchored({0.5f, 1}, {700, 66}, {0, -515});
    bar->gameObject().addComponent<Image>("bar_bg");
    auto* progress = bar->gameObject().addComponent<Slider>();
    // Makes the slider a plain progress bar: it ignores the pointer but still takes setValue(). No
    // range is set, so 0.6 is a share of the default one.
    progress->setInteractable(false);
    UiRect* fill = ui.rect("Fill", &bar->gameObject());
    fill->stretch();
    progress->setFill(fill->gameObject().addComponent<Image>("bar_fill"));
    progress->setValue(0.6f);

    UiRect* volumeLabel = ui.rect("MusicLabel", p);
    volumeLabel->anchored({0.5f, 1}, {700, 50}, {0, -600});
    volumeLabel->gameObject().addComponent<Text>("Music", 38, Color::rgba(92, 56, 140))->setAlignment(TextAlign::Left);
    UiRect* volume = ui.rect("Volume", p);
    volume->anchored({0.5f, 1}, {700, 46}, {0, -660});
    volume->gameObject().addComponent<Image>("bar_bg");
    auto* vs = volume->gameObject().addComponent<Slider>();
    UiRect* vfill = ui.rect("Fill", &volume->gameObject());
    vfill->stretch();
    auto* vimg = vfill->gameObject().addComponent<Image>("bar_fill");
    vimg->setColor(Color::rgba(150, 200, 255));
    vs->setFill(vimg);
    UiRect* knob = ui.rect("Handle", &volume->gameObject());
    // Only the size is given, because the slider places its handle along the track from the value.
    knob->setSizeDelta({84, 84});
    knob->gameObject().addComponent<Image>("button_round");
    vs->setHandle(knob);
    vs->setValue(0.7f);

    // Both buttons have children called Icon and Label, so look them up through their button and
    // not by name alone. At 360 wide and offsets of -195 and 195, the two leave a gap of 30 units.
    auto iconButton = [&](const std::string& name, const std::string& art, const std::string& icon,
                          const std::string& label, Vec2 offset) {
        UiRect* r = ui.rect(name, p);
        r->anchored({0.5f, 0}, {360, 135}, offset);
        r->gameObject().addComponent<Image>(art);
        r->gameObject().addComponent<Button>();
        UiRect* ic = ui.rect("Icon", &r->gameObject());
        ic->anchored({0, 0.5f}, {84, 84}, {30, 4});
        ic->gameObject().addComponent<Image>(icon);
        UiRect* lr = ui.rect("Label", &r->gameObject());
        lr->stretch(110, 10, 20, 18);
        auto* lt = lr->gameObject().addComponent<Text>(label, 52);
        lt->setBold(true);
        lt->setEffect(Text::Effect::Shadow, Color{0, 0, 0, 0.45f}, 3);
    };
    iconButton("GoToMap", "button_blue", "icon_map", "Map", {-195, 125});
    iconButton("Play", "button_green", "icon_play", "Play", {195, 125});

    UiRect* close = ui.rect("CloseMenu", p);
    close->anchored({1, 1}, {130, 130}, {-22, -22});
    close->setPivot({0.5f, 0.5f});
    close->gameObject().addComponent<Image>("button_close");
    close->gameObject().addComponent<Button>();
    return p;
}

TEST(UiScreen, ComposedPopupDrawsEveryPart) {
    UiWorld ui(540, 960);
    ASSERT_TRUE(ui.opened);
    GameObject* popup = buildPopup(ui);
    auto part = [popup](const char* name) {
        GameObject* o = popup->findChild(name);
        // The fallback lets "MenuPlay", which is the popup itself and not its child, go through
        // the same lookup. A misspelt name therefore yields the panel's rectangle instead of a
        // null pointer.
        return (o ? o : popup)->getComponent<UiRect>()->screenRect();
    };
    ui.frame();
    Shot shot(ui, "popup");
    ASSERT_TRUE(shot.ok());
    // Setting this variable to a path keeps a copy of the picture for a look by eye; the checks do
    // not depend on it.
    if (const char* keep = std::getenv("GLIMMER_UI_SCREENSHOT")) ui.display.screenshot(keep);

    // Every part shows where its rectangle says: its centre is not the bare dimmed background.
    const SDL_Color dimmed = shot.at({2, 2});
    for (const char* name : {"MenuPlay", "Header", "Star1", "Star2", "Star3", "Progress", "Volume", "Play",
                             "GoToMap", "CloseMenu"}) {
        const SDL_Color c = shot.at(part(name).center());
        EXPECT_FALSE(c.r == dimmed.r && c.g == dimmed.g && c.b == dimmed.b) << name;
    }
    // The progress bar at 0.6 is green (filled) at 40 % of its length and the dark track at 80 %.
    const Rect bar = part("Progress");
    const SDL_Color filled = shot.at(lerp2(bar, 0.4f, 0.5f)), empty = shot.at(lerp2(bar, 0.8f, 0.5f));
    EXPECT_GT(filled.g, filled.b);
    EXPECT_LT(empty.g, empty.b);

    // Greying a button darkens its face.
    const Vec2 face = lerp2(part("GoToMap"), 0.85f, 0.5f);
    ui.world().find("GoToMap")->getComponent<Button>()->setInteractable(false);
    ui.frame();
    Shot greyed(ui, "popup_greyed");
    ASSERT_TRUE(greyed.ok());
    const SDL_Color live = shot.at(face), grey = greyed.at(face);
    // The channels are added as int, so the sums do not wrap at 255.
    EXPECT_LT(grey.r + grey.g + grey.b, live.r + live.g + live.b);
}

}  // namespace
}  // namespace engine
