/*
 * Draws one ad card at a time and runs the in-house SDK's clock. The widgets are built once,
 * hidden, and reused: present() fills them from a unit and starts the countdown, update() redraws
 * them, and dismiss() hides them again. A press goes to the unit as a click or a close; the screen
 * does not take the card down itself but waits for dismiss(). All timing comes from the engine's
 * unscaled time, counted from the moment of present().
 */
#include "ads/AdScreen.h"

#include <cmath>

#include "ads/HouseAdSdk.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/KeyboardFocus.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "engine/World.h"

namespace ads {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

// Above the menus, below the toasts.
constexpr int kSortingOrder = 900;
constexpr Color kInk = Color::rgba(92, 56, 140);
constexpr Color kOutline = Color::rgba(40, 20, 80, 220);

engine::UiRect* rect(engine::World& world, const std::string& name, GameObject* parent) {
    return engine::UiRect::create(world, name, parent);
}

engine::Image* picture(engine::World& world, const std::string& name, GameObject* parent, const std::string& art,
                       Vec2 anchor, Vec2 size, Vec2 offset) {
    auto* img = rect(world, name, parent)->anchored(anchor, size, offset).gameObject().addComponent<engine::Image>(art);
    // Art keeps its proportions and takes no presses, so a press on it reaches the card's button
    // beneath.
    img->setPreserveAspect(true);
    img->setRaycastTarget(false);
    return img;
}

engine::Text* label(engine::World& world, const std::string& name, GameObject* parent, float size, Vec2 anchor,
                    Vec2 box, Vec2 offset, Color color) {
    // Labels start empty; present() and update() supply their text.
    auto* t = rect(world, name, parent)->anchored(anchor, box, offset).gameObject().addComponent<engine::Text>("", size, color);
    t->setBold(true);
    t->setWrap(true);
    return t;
}

}  // namespace

AdScreen& AdScreen::Ensure() {
    if (AdScreen* screen = Instance()) return *screen;
    engine::World& world = engine::world();
    engine::Canvas* canvas = engine::Canvas::create(world, kObjectName, kSortingOrder);
    world.keepAcrossLoads(&canvas->gameObject());
    // Adding the component leads to awake(), whose registration is what makes the next call return
    // this screen instead of building a second one.
    return *canvas->gameObject().addComponent<AdScreen>();
}

void AdScreen::awake() {
    engine::engine().registry().set<AdScreen>(this);
    build();
}

void AdScreen::onDestroy() { engine::engine().registry().clear<AdScreen>(this); }

void AdScreen::build() {
    engine::World& world = gameObject().world();
    GameObject* root = &rect(world, "AdOverlay", &gameObject())->stretch().gameObject();
    root->addComponent<engine::Image>("", Color{0.04f, 0.02f, 0.12f, 0.93f});  // takes every press
    root_ = root;

    engine::UiRect* cardRect = rect(world, "AdCard", root);
    cardRect->centered({940, 1360}, {0, 20});
    GameObject* card = &cardRect->gameObject();
    card->addComponent<engine::Image>("panel");
    auto* cardButton = card->addComponent<engine::Button>();
    cardButton->setPlaysClickSound(false);
    // The widgets outlive each unit, so the listener looks up the current one at the time of the
    // press and does nothing when there is none.
    cardButton->onClick.addListener([this] { if (unit_) unit_->click(); }, this);

    engine::UiRect* header = rect(world, "Header", card);
    header->anchored({0.5f, 1}, {800, 200}, {0, 96});
    header->gameObject().addComponent<engine::Image>("panel_header")->setPreserveAspect(true);
    title_ = label(world, "Title", &header->gameObject(), 46, {0.5f, 0.5f}, {640, 90}, {0, 12}, engine::kWhite);
    title_->setWrap(false);
    title_->setEffect(engine::Text::Effect::Outline, kOutline, 3);

    kind_ = label(world, "Kind", card, 36, {0.5f, 1}, {700, 60}, {0, -130}, Color::rgba(128, 96, 170));
    glow_ = picture(world, "Glow", card, "menus/sunburst", {0.5f, 1}, {640, 640}, {0, -180});
    // The game's icons are white glyphs made for its round blue base.
    engine::Image* base = picture(world, "ArtBase", card, "button_round", {0.5f, 1}, {400, 400}, {0, -300});
    // The art is a child of the base, so the bobbing scale set in update() moves the glyph and
    // leaves the base still.
    art_ = picture(world, "Art", &base->gameObject(), "icon_video", {0.5f, 0.5f}, {270, 270}, {0, 6});
    text_ = label(world, "Text", card, 50, {0.5f, 1}, {780, 200}, {0, -860}, kInk);

    engine::UiRect* barRect = rect(world, "Progress", card);
    barRect->anchored({0.5f, 0}, {700, 60}, {0, 250});
    barRect->gameObject().addComponent<engine::Image>("bar_bg")->setRaycastTarget(false);
    barObject_ = &barRect->gameObject();
    // The fill is 684 x 44 inside a 700 x 60 bar, which leaves a margin of 8 on each side. Its
    // aspect lock, set by picture(), is lifted on the next line so that it takes the full size.
    bar_ = picture(world, "Fill", barObject_, "bar_fill", {0.5f, 0.5f}, {684, 44}, {0, 0});
    bar_->setPreserveAspect(false);
    countdown_ = label(world, "Countdown", card, 48, {0.5f, 0}, {800, 100}, {0, 120}, kInk);

    engine::UiRect* closeRect = rect(world, "AdClose", card);
    closeRect->anchored({1, 1}, {140, 140}, {-4, 20});
    closeRect->gameObject().addComponent<engine::Image>("button_close");
    auto* close = closeRect->gameObject().addComponent<engine::Button>();
    close->onClick.addListener([this] { pressClose(); }, this);
    closeButton_ = close;
    close_ = &closeRect->gameObject();

    // Only the overlay child is switched off. The component's own object stays active, so update()
    // goes on draining events and ticking the SDK while no card shows.
    root->setActive(false);
}

void AdScreen::present(const std::shared_ptr<HouseAdUnit>& unit) {
    // Shared ownership keeps the unit alive for as long as its card is up.
    unit_ = unit;
    const HouseAdTiming& timing = HouseAdSdk::Shared().timing();
    const bool video = unit->format() == AdFormat::RewardedVideo;
    // Unscaled time keeps the countdown running when the game's own clock is slowed or paused.
    shownAt_ = engine::Engine::current().unscaledTime();
    length_ = video ? timing.videoSeconds : timing.interstitialCloseDelay;
    title_->setText(unit->card().title);
    text_->setText(unit->card().text);
    art_->setArt(unit->card().art);
    kind_->setText(video ? "Rewarded video" : "Advertisement");
    barObject_->setActive(video);
    // A video can be closed from the start; an interstitial's button stays hidden until update()
    // finds the delay over.
    close_->setActive(video);
    root_->setActive(true);
    // Sets the countdown, bar and focus for this unit at once, so the card does not appear with
    // the values of the one before. It also drains the SDK's events and ticks it, as any update
    // does.
    update();
}

void AdScreen::dismiss(const HouseAdUnit* unit) {
    // A unit that is not the one on screen is ignored, so a late call for an old unit cannot take
    // down a newer card.
    if (unit_.get() != unit) return;
    unit_.reset();
    if (GameObject* r = root_.get()) r->setActive(false);
}

std::string AdScreen::showingFormat() const {
    if (!unit_) return "";
    return std::string(adFormatName(unit_->format()));
}

float AdScreen::secondsLeft() const {
    if (!unit_) return 0;
    // With a length of 5 s and a card shown at 12, the time 14.5 gives 2.5 left; from 17 on the
    // result stays 0.
    const float left = length_ - (engine::Engine::current().unscaledTime() - shownAt_);
    return left > 0 ? left : 0;
}

bool AdScreen::canClose() const {
    return unit_ && (unit_->format() == AdFormat::RewardedVideo || secondsLeft() <= 0);
}

void AdScreen::pressClose() {
    if (!canClose()) return;
    // The local copy keeps the unit alive until close() returns, even if dismiss() resets unit_
    // during the call.
    std::shared_ptr<HouseAdUnit> unit = unit_;
    unit->close();
}

void AdScreen::update() {
    // Events of the last frame have been raised (on the event thread) before this one goes on, so
    // what they queue reaches the game at a frame that does not depend on the thread's timing.
    HouseAdSdk::Shared().events().drain();
    // Runs before the check for a unit, because loads must advance while no card shows.
    HouseAdSdk::Shared().tick(engine::Engine::current().unscaledTime());
    if (!unit_) return;
    engine::Engine& eng = engine::Engine::current();
    const float t = eng.unscaledTime() - shownAt_;
    const float left = secondsLeft();
    // Rounding up means the text counts 3, 2, 1 and does not read 0 while there is still time to
    // wait.
    const int whole = static_cast<int>(std::ceil(left));
    // The card's decoration (the turning glow, the bobbing art, the filling bar) moves in steps of
    // a tenth of a second, so that a window showing the card rests between the steps.
    constexpr float kStep = 0.1f;
    // At t = 1.27 the step is 1.2, and the next frame is asked for 0.03 s later, when 1.3 is due.
    // The glow then stands at 1.2 * 20 = 24.
    const float stepped = std::floor(t / kStep) * kStep;
    eng.requestFrameAt(eng.timeUs() + std::llround(static_cast<double>(stepped + kStep - t) * 1e6));
    glow_->gameObject().setRotation(stepped * 20.0f);
    const float bob = 1.0f + 0.06f * std::sin(stepped * 4.0f);
    art_->gameObject().setLocalScale({bob, bob, 1});
    const bool waitOver = left <= 0;
    if (unit_->format() == AdFormat::RewardedVideo) {
        // A video of zero length counts as full, which avoids the division; the cap holds the bar
        // at 1 after the end.
        bar_->setFillAmount(length_ > 0 ? std::min(1.0f, stepped / length_) : 1.0f);
        if (waitOver) {
            // Called on every update while the finished video's card is up, so the unit has to
            // accept repeated calls.
            unit_->watchedToEnd();
            countdown_->setText("Reward earned! You can close the video.");
        } else {
            countdown_->setText("Reward in " + std::to_string(whole) + " s");
        }
    } else {
        close_->setActive(waitOver);
        countdown_->setText(!waitOver ? "You can close this in " + std::to_string(whole) + " s" : "");
    }
    // Once the wait is over Enter or the pad's A closes the card rather than clicking the ad: the
    // keyboard focus rests on the close button.
    closeButton_->setFocusPriority(waitOver ? 1 : 0);
    // Focus is pulled back on each update if it has moved elsewhere. For an interstitial the
    // button has been activated above by this point.
    if (waitOver && engine::KeyboardFocus::focused() != closeButton_) engine::KeyboardFocus::moveTo(closeButton_);
}

}  // namespace ads
