/*
 * Builds a scene's menus in code as trees of UI objects: each panel starts hidden, with its logic
 * components on the root and its visible content in a window. Buttons carry small closures that
 * call operations on the panel's AnimationManager or on its own component. buildMenus runs once
 * per scene and stores the panels in MenuManager's handles, through which they are reached later.
 * Sibling order on the canvas decides what is drawn on top, so the order of the build calls
 * matters. Object names matter too, because later steps find children by name. The snapshot
 * functions read the same live objects and change nothing.
 */
#include "content/Menus.h"

// Index: small builders (text, buttons, switches, panel frames), then one function per panel,
// then buildMenus, which wires the panels into the manager, and the snapshot field.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "content/GameBoostHost.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Snapshot.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "engine/World.h"
#include "ads/RewardIcon.h"
#include "ads/RewardedVideo.h"
#include "flow/AnimationManager.h"
#include "flow/AudioSettingsUI.h"
#include "flow/BackButton.h"
#include "flow/LoadingCircle.h"
#include "flow/MenuComplete.h"
#include "flow/MenuManager.h"
#include "flow/MenuPause.h"
#include "flow/MenuPlay.h"
#include "flow/PreWinBanner.h"
#include "flow/PurchasedMenu.h"
#include "flow/SettingsPanel.h"
#include "player/LevelEditorBase.h"
#include "social/FBButton.h"
#include "social/NetworkManager.h"
#include "social/Offlineleadboard.h"
#include "player/Boost.h"
#include "player/BoostShop.h"
#include "player/BoostVariables.h"
#include "player/FiveBallCost.h"
#include "field/Ball.h"
#include "field/Square.h"
#include "field/mainscript.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::World;
using flow::AnimationManager;

namespace {

// Text colours for the cream panels: the strong ink is the default of body(), the soft one is for
// side notes. The outline has alpha 220 of 255, so a little of the background shows through it.
constexpr Color kInk = Color::rgba(92, 56, 140);
constexpr Color kSoftInk = Color::rgba(128, 96, 170);
constexpr Color kOutline = Color::rgba(40, 20, 80, 220);

// Returns the rect, not the object, so that callers can chain the placement and then add
// components through gameObject().
engine::UiRect* rect(World& world, const std::string& name, GameObject* parent) {
    return engine::UiRect::create(world, name, parent);
}

// A picture for show. The size is a box the art is fitted into without distortion, and the pointer
// passes through it, so an icon laid on a button doesn't swallow the button's press.
engine::Image* image(World& world, const std::string& name, GameObject* parent, const std::string& art, Vec2 anchor,
                     Vec2 size, Vec2 offset) {
    auto* img = rect(world, name, parent)->anchored(anchor, size, offset).gameObject().addComponent<engine::Image>(art);
    img->setPreserveAspect(true);
    img->setRaycastTarget(false);
    return img;
}

// A white icon glyph on a round blue base, for icons shown on the panel's cream inside.
void iconBadge(World& world, const std::string& name, GameObject* parent, const std::string& icon, Vec2 anchor,
               float size, Vec2 offset) {
    // The glyph is a child of the base and moves with it. It takes 68% of the base, so a badge of
    // 110 holds a glyph of about 75, lifted by 3.
    engine::Image* base = image(world, name, parent, "button_round", anchor, {size, size}, offset);
    image(world, "Glyph", &base->gameObject(), icon, {0.5f, 0.5f}, {size * 0.68f, size * 0.68f}, {0, 3});
}

// White bold text with a dark outline: titles and button captions.
engine::Text* title(World& world, const std::string& name, GameObject* parent, const std::string& text, float size) {
    // The text fills its parent, so the parent must already have the wanted size. Callers that
    // need margins call stretch again with insets, which replaces this full stretch.
    auto* t = rect(world, name, parent)->stretch().gameObject().addComponent<engine::Text>(text, size);
    t->setBold(true);
    t->setEffect(engine::Text::Effect::Outline, kOutline, 3);
    return t;
}

// Dark text on the panel's cream inside.
engine::Text* body(World& world, const std::string& name, GameObject* parent, const std::string& text, float size,
                   Vec2 anchor, Vec2 box, Vec2 offset, Color color = kInk) {
    // Unlike title(), the text gets a box of its own and wraps inside it, so the box has to be
    // tall enough for the longest string it may show.
    auto* t = rect(world, name, parent)->anchored(anchor, box, offset).gameObject().addComponent<engine::Text>(
        text, size, color);
    t->setBold(true);
    t->setWrap(true);
    return t;
}

// A button object named after its operation. The operation plays the click itself, so the button
// stays quiet unless `ownClick` (for operations that play none).
engine::Button* button(World& world, const std::string& name, GameObject* parent, const std::string& art, Vec2 anchor,
                       Vec2 size, Vec2 offset, std::function<void()> op, const engine::Tracked* owner,
                       bool ownClick = false) {
    // The image keeps its pointer target, unlike those from image(), since the button needs
    // something to be pressed on. Where `op` captures a component by raw pointer, callers pass
    // that same component as `owner`, so the listener is registered under the object it uses. Keep
    // the two in step when adding a button.
    engine::UiRect* r = rect(world, name, parent);
    r->anchored(anchor, size, offset);
    r->gameObject().addComponent<engine::Image>(art);
    auto* b = r->gameObject().addComponent<engine::Button>();
    b->setPlaysClickSound(ownClick);
    b->onClick.addListener(std::move(op), owner);
    return b;
}

// A wide glossy button with an icon on the left and a caption.
engine::Button* wideButton(World& world, const std::string& name, GameObject* parent, const std::string& art,
                           const std::string& icon, const std::string& caption, Vec2 offset,
                           std::function<void()> op, const engine::Tracked* owner, float width = 520,
                           bool ownClick = false) {
    // Sits on the bottom centre of the parent with a fixed height of 150, so `offset` counts
    // upwards from the window's bottom edge. Buttons stacked 170 apart leave a gap of 20.
    engine::Button* b = button(world, name, parent, art, {0.5f, 0}, {width, 150}, offset, std::move(op), owner, ownClick);
    GameObject* o = &b->gameObject();
    // Left inset of the caption: 40 without an icon. With one, the icon covers 36 to 132 from the
    // left edge, so the caption starts at 130.
    float textLeft = 40;
    if (!icon.empty()) {
        image(world, "Icon", o, icon, {0, 0.5f}, {96, 96}, {36, 6});
        textLeft = 130;
    }
    // The object name "Caption" is relied on: panels that put a price tag or a video picture on
    // the right find this child by name and stretch it again with a larger right inset. They use
    // the result without a null check, so renaming it here breaks them.
    auto* t = rect(world, "Caption", o)->stretch(textLeft, 18, 30, 30).gameObject().addComponent<engine::Text>(caption, 60);
    t->setBold(true);
    t->setEffect(engine::Text::Effect::Shadow, Color{0, 0, 0, 0.45f}, 4);
    return b;
}

// A round icon button.
engine::Button* roundButton(World& world, const std::string& name, GameObject* parent, const std::string& icon,
                            Vec2 anchor, Vec2 offset, float size, std::function<void()> op,
                            const engine::Tracked* owner, bool ownClick = false) {
    // The icon is a child at 66% of the button's size and doesn't take the pointer, so the whole
    // round base stays pressable.
    engine::Button* b = button(world, name, parent, "button_round", anchor, {size, size}, offset, std::move(op), owner,
                               ownClick);
    image(world, "Icon", &b->gameObject(), icon, {0.5f, 0.5f}, {size * 0.66f, size * 0.66f}, {0, 3});
    return b;
}

// A price tag: a gem and a number in a yellow pill, the number's object named `labelName`.
void priceTag(World& world, GameObject* parent, const std::string& labelName, Vec2 anchor, Vec2 offset) {
    // The pill and the gem let the pointer through, because the tag usually lies on a button that
    // must still get the press. The number starts empty and is filled in later through its
    // component, its name or a stored pointer.
    engine::UiRect* r = rect(world, "Price", parent);
    r->anchored(anchor, {230, 86}, offset);
    r->gameObject().addComponent<engine::Image>("button_yellow")->setRaycastTarget(false);
    image(world, "Gem", &r->gameObject(), "gem", {0, 0.5f}, {70, 70}, {18, 4});
    // The gem covers 18 to 88 from the left edge, so the number starts at 92.
    auto* t = rect(world, labelName, &r->gameObject())->stretch(92, 8, 20, 18).gameObject().addComponent<engine::Text>(
        "", 50, Color::rgba(110, 60, 0));
    t->setBold(true);
    // The label name also selects behaviour: "FiveBallCost" gets the component of that name, while
    // the other labels are plain text. Both the out-of-moves panel and the gem shop use this name.
    if (labelName == "FiveBallCost") t->gameObject().addComponent<player::FiveBallCost>();
}

// ---- boosts ------------------------------------------------------------------------------------

// The object named `name` on or under `o`, hidden ones included.
const GameObject* findBelow(const GameObject* o, std::string_view name) {
    // Depth first, the object itself before its children, and the first match wins. If two objects
    // below `o` share a name, the one met earlier in child order is returned.
    if (o->name() == name) return o;
    for (const GameObject* child : o->children())
        if (const GameObject* found = findBelow(child, name)) return found;
    return nullptr;
}

// One row per boost, shared by the boost buttons, the boost shop and the snapshot, so a changed
// name or text reaches all three. The strings are literals, so the pointers stay valid for the
// whole run.
struct BoostLook {
    field::BoostType type;
    const char* button;   // the button object's name
    const char* icon;     // the white glyph on the round button
    const char* picture;  // the shop's picture
    const char* title;
    const char* description;
};

// In the order the buttons stand.
constexpr BoostLook kBoostLooks[] = {
    {field::BoostType::AimBoost, "BoostAim", "icon_aim", "boosts/aim", "Long aim",
     "A long glowing aim line that shows every bounce off the wall. Lasts the whole level."},
    {field::BoostType::ColorBallBoost, "BoostColorBall", "icon_colorball", "boosts/colorball", "Rainbow ball",
     "The ball in the launcher fits any colour; two balls are enough to pop. Lasts one throw."},
    {field::BoostType::ExtraSwitchBallsBoost, "BoostExtraBall", "icon_switch", "boosts/switch", "Extra ball",
     "A third ball waits in the launcher, so you can plan further ahead. Lasts the whole level."},
};

// A boost button: a round button with the boost's glyph and a check mark shown while the boost is
// active. The press plays the click itself when it opens the shop.
GameObject* boostButton(World& world, GameObject* parent, const BoostLook& look, Vec2 anchor, Vec2 offset, float size) {
    // The press is wired further down instead of here, because it needs the Boost component, and
    // that can be added only once the button's object exists.
    engine::Button* b = roundButton(world, look.button, parent, look.icon, anchor, offset, size, {}, nullptr);
    GameObject* o = &b->gameObject();
    auto* boost = o->addComponent<player::Boost>();
    boost->boostType = look.type;
    // The mark hangs on the button's upper right corner at 46% of its size: for a button of 120
    // that is about 55, moved inwards by 2.4.
    GameObject* mark = &image(world, "Check", o, "menus/check", {1, 1}, {size * 0.46f, size * 0.46f},
                              {-size * 0.02f, -size * 0.02f})->gameObject();
    mark->setActive(false);
    // The component holds the mark so that it can show and hide it. It starts hidden, as no boost
    // is taken to be active at build time.
    boost->check = mark;
    b->onClick.addListener([boost] { boost->OnClickBoost(); }, boost);
    return o;
}

// The three boost buttons side by side (or one above the other), centred on `offset`.
void boostButtons(World& world, GameObject* parent, Vec2 anchor, Vec2 offset, float size, float gap, bool column) {
    // Distance from one button's centre to the next: 120 wide with a gap of 50 gives 170.
    const float step = size + gap;
    // The count matches the rows of kBoostLooks. The centring below also assumes three, with the
    // middle one at index 1, so a fourth boost needs both changed.
    for (int i = 0; i < 3; ++i) {
        // Runs through -step, 0 and +step. A row with step 170 stands at x -170, 0 and 170 around
        // `offset`. In a column the sign is turned, so the first boost is on top: with y 330 and
        // step 144 the buttons stand at 474, 330 and 186.
        const float d = static_cast<float>(i - 1) * step;
        const Vec2 at = column ? Vec2{offset.x, offset.y - d} : Vec2{offset.x + d, offset.y};
        boostButton(world, parent, kBoostLooks[i], anchor, at, size);
    }
}

// The rewarded-video choice of a panel: a "WatchVideo" button with its "loading" and "ready"
// pictures, shown by the panel's RewardedVideo instead of `without` (what the panel shows when no
// video is offered). `grant` is what a watched video gives.
ads::RewardedVideo* videoChoice(World& world, GameObject* root, GameObject* window, const std::string& caption,
                                Vec2 offset, GameObject* without, std::function<void(ads::RewardedVideo*)> grant) {
    // The component goes on the panel's root while its button lies in the window, so it belongs to
    // the panel as a whole and can switch between the button and `without`.
    auto* offer = root->addComponent<ads::RewardedVideo>();
    engine::Button* watch = wideButton(world, "WatchVideo", window, "button_blue", "icon_video", caption, offset,
                                       [offer] { offer->ShowRewardedAds(); }, offer, 660, true);
    GameObject* b = &watch->gameObject();
    // Insets of 130 on both sides keep the caption clear of the video icon on the left and of the
    // state picture on the right.
    b->findChild("Caption")->getComponent<engine::UiRect>()->stretch(130, 18, 130, 30);
    // Both state pictures occupy the same place at the right end. RewardedVideo gets a pointer to
    // each so that it can show the one that fits.
    engine::Image* loading = image(world, "Loading", b, "menus/loading_ring", {1, 0.5f}, {80, 80}, {-60, 6});
    engine::Image* ready = image(world, "Ready", b, "icon_play", {1, 0.5f}, {80, 80}, {-60, 6});
    // One button plays two parts here: it is the offer itself and also the choice that stands
    // against `without`. Callers put `without` in roughly the same place in the window, so showing
    // both at once would overlap them.
    offer->offer = b;
    offer->buyFiveBalls = b;
    offer->buyFiveBallsOnly = without;
    offer->rewardLoadingImage = &loading->gameObject();
    offer->rewardVideoImage = &ready->gameObject();
    // The event's number is ignored, as what is given depends on the panel. `grant` receives the
    // component as an argument, so a caller's lambda needs no pointer to an object that doesn't
    // exist yet when it is written.
    offer->videoWatchedEvent.addListener([offer, grant](int) { grant(offer); }, offer);
    return offer;
}

// A switch: a green "on" pill whose first child is the grey "off" pill shown while the setting is
// off. The caption and icon sit to its left.
GameObject* switchRow(World& world, GameObject* parent, const std::string& name, const std::string& icon,
                      const std::string& caption, float y, std::function<void(GameObject* marker)> op,
                      const engine::Tracked* owner) {
    // The row's name is the switch's name plus "Row", for example "FullscreenRow". buildSettings
    // finds the rows by this pattern, so keep the two alike.
    engine::UiRect* row = rect(world, name + "Row", parent);
    row->anchored({0.5f, 1}, {720, 130}, {0, y});
    image(world, "Icon", &row->gameObject(), "button_round", {0, 0.5f}, {112, 112}, {0, 0});
    image(world, "Glyph", &row->gameObject(), icon, {0, 0.5f}, {76, 76}, {18, 3});
    body(world, "Caption", &row->gameObject(), caption, 50, {0, 0.5f}, {360, 100}, {130, 0})
        ->setAlignment(engine::TextAlign::Left);
    // Only this pill at the right end is the button; icon and caption are for show. It is also
    // what the function returns, so callers attach components to the switch and not to the row.
    engine::UiRect* sw = rect(world, name, &row->gameObject());
    sw->anchored({1, 0.5f}, {210, 100}, {0, 0});
    GameObject* s = &sw->gameObject();
    s->addComponent<engine::Image>("menus/toggle_on");
    // The grey pill covers the green one completely, so showing or hiding this one object is all
    // it takes to change the look. It lets the pointer through, since the button is on the pill
    // below.
    GameObject* marker = &rect(world, "Off", s)->stretch().gameObject();
    marker->addComponent<engine::Image>("menus/toggle_off")->setRaycastTarget(false);
    // Hidden means "on", the state a switch shows until the stored setting is applied to it.
    marker->setActive(false);
    auto* b = s->addComponent<engine::Button>();
    b->setPlaysClickSound(true);
    // The closure holds a handle and looks the marker up at each press, so it passes on whatever
    // the handle gives at that moment and not a pointer kept since the build.
    engine::Handle<GameObject> m(marker);
    b->onClick.addListener([op, m] { op(m.get()); }, owner);
    return s;
}

// What a panel function needs after panel(): components go on `root`, visible content goes in
// `window`, and the buttons call `manager`. The root is what MenuManager stores.
struct PanelParts {
    GameObject* root;
    GameObject* window;
    AnimationManager* manager;
};

// A panel: a full-screen object with the manager, a dimmer that also blocks the pointer from what
// lies below, and the window that moves in. `art` empty: the window draws nothing itself.
PanelParts panel(World& world, GameObject* canvas, const std::string& name, Vec2 size, Vec2 offset,
                 AnimationManager::Motion motion, const std::string& art = "panel", bool back = true) {
    // The dimmer is created before the window and so lies below it. A press beside the window
    // lands on the dimmer, one on a button reaches the button.
    GameObject* root = &rect(world, name, canvas)->stretch().gameObject();
    GameObject* dim = &rect(world, "Dimmer", root)->stretch().gameObject();
    // No art, just a dark violet at 62% opacity. The pointer target is left on, and that is what
    // keeps presses from the field or the map.
    dim->addComponent<engine::Image>("", Color{0.05f, 0.02f, 0.14f, 0.62f});
    GameObject* window = &rect(world, "Window", root)->centered(size, offset).gameObject();
    if (!art.empty()) window->addComponent<engine::Image>(art);
    auto* m = root->addComponent<AnimationManager>();
    m->motion = motion;
    // The back button works through the same manager as the panel's own buttons. The win banner is
    // the one panel built without it.
    if (back) root->addComponent<flow::BackButton>()->manager = m;
    // Every panel leaves here hidden, and its function then fills it while it is inactive. Code
    // that needs a panel's component before the first showing has to set it up itself, as
    // buildBoostShop does with the prices.
    root->setActive(false);
    return {root, window, m};
}

// The pink ribbon with the panel's title across the window's top edge.
engine::Text* header(World& world, GameObject* window, const std::string& text) {
    // The ribbon is 190 tall and stands 92 above the window's edge, so about half of it lies
    // outside. Window content near the top has to start below the other half.
    engine::UiRect* h = rect(world, "Header", window);
    h->anchored({0.5f, 1}, {760, 190}, {0, 92});
    h->gameObject().addComponent<engine::Image>("panel_header")->setPreserveAspect(true);
    auto* t = title(world, "Title", &h->gameObject(), text, 68);
    // Replaces the full stretch from title(). Of the ribbon's 760, the side insets of 110 leave
    // 540 for the text.
    t->gameObject().getComponent<engine::UiRect>()->stretch(110, 40, 110, 64);
    return t;
}

// Hangs slightly over the window's upper right corner. It goes by the same object name as the
// bottom button that closes a notice, so the name is unique only within one panel.
void closeButton(World& world, GameObject* window, AnimationManager* m) {
    button(world, "CloseMenu", window, "button_close", {1, 1}, {130, 130}, {-6, 18}, [m] { m->CloseMenu(); }, m);
}

// Three star places; returns the earned stars (hidden until shown).
std::array<engine::Handle<GameObject>, 3> starRow(World& world, GameObject* window, float y, float small, float big) {
    // Handles and not raw pointers, since the caller stores them in a component that uses them
    // long after the build.
    std::array<engine::Handle<GameObject>, 3> stars;
    for (int i = 0; i < 3; ++i) {
        // The middle star is bigger and stands higher. With small 190, big 230 and y -150, the
        // stars stand at x -230, 0 and 230, and the middle one at y -150 + 50.6 = -99.4. The step
        // comes from `small` alone, so a much bigger middle star would run into its neighbours.
        const float size = i == 1 ? big : small;
        const Vec2 at{static_cast<float>(i - 1) * (small + 40), y + (i == 1 ? big * 0.22f : 0.0f)};
        engine::Image* place = image(world, "Place" + std::to_string(i + 1), window, "star_empty", {0.5f, 1}, {size, size}, at);
        // The earned star is a child stretched over its empty place, so it gets the right size and
        // position by itself and covers the place when shown.
        GameObject* earned = &rect(world, "Star" + std::to_string(i + 1), &place->gameObject())->stretch().gameObject();
        earned->addComponent<engine::Image>("star_full")->setRaycastTarget(false);
        earned->setActive(false);
        stars[static_cast<std::size_t>(i)] = earned;
    }
    return stars;
}

// ---- panels ------------------------------------------------------------------------------------

GameObject* buildMenuPlay(World& world, GameObject* canvas) {
    // The popup before a level. MenuPlay gets pointers to the title, the stars and the goal,
    // because these depend on the chosen level and are only placeholders here.
    PanelParts p = panel(world, canvas, "MenuPlay", {900, 1260}, {0, 40}, AnimationManager::Motion::Pop);
    auto* play = p.root->addComponent<flow::MenuPlay>();
    play->title = header(world, p.window, "Level");
    closeButton(world, p.window, p.manager);
    play->stars = starRow(world, p.window, -150, 190, 230);
    iconBadge(world, "Goal", p.window, "icon_target", {0.5f, 1}, 110, {-300, -450});
    play->goal = body(world, "GoalText", p.window, "", 46, {0.5f, 1}, {560, 150}, {60, -430});
    play->goal->setAlignment(engine::TextAlign::Left);
    image(world, "Heart", p.window, "heart", {0.5f, 1}, {80, 80}, {-300, -590});
    body(world, "LivesText", p.window, "Starting a level is free. Failing it costs one life.", 36, {0.5f, 1},
         {560, 110}, {60, -580}, kSoftInk)
        ->setAlignment(engine::TextAlign::Left);
    // The player's own stored score of the level: "Your best" on the left half, the score on the
    // right.
    GameObject* best = &rect(world, "Offlineleadboard", p.window)->anchored({0.5f, 0}, {700, 64}, {0, 250}).gameObject();
    // The slot fills the strip and holds both halves, so they share one set of edges.
    GameObject* slot = &rect(world, "Slot", best)->stretch().gameObject();
    // Of the strip's 700, the right inset of 365 leaves the caption 335, aligned to the right. The
    // score starts at 365 and is aligned to the left, so the two meet around the middle with a gap
    // of 30, however long the score is.
    auto* caption = rect(world, "Caption", slot)->stretch(0, 0, 365, 0).gameObject().addComponent<engine::Text>(
        "Your best", 40, kSoftInk);
    caption->setBold(true);
    caption->setAlignment(engine::TextAlign::Right);
    auto* score = rect(world, "Score", slot)->stretch(365, 0, 0, 0).gameObject().addComponent<engine::Text>("", 48, kInk);
    score->setBold(true);
    score->setAlignment(engine::TextAlign::Left);
    // Added last, when the slot with its caption and score is already in place below it.
    best->addComponent<social::Offlineleadboard>();
    // Boosts bought here last for the level started from this popup.
    body(world, "BoostsText", p.window, "Boosts for this level", 40, {0.5f, 1}, {700, 60}, {0, -700}, kSoftInk);
    // Three buttons of 120 with gaps of 50 make a row of 460, which fits the window's 900.
    boostButtons(world, p.window, {0.5f, 1}, {0, -800}, 120, 50, false);
    AnimationManager* m = p.manager;
    wideButton(world, "Play", p.window, "button_green", "icon_play", "Play", {0, 70}, [m] { m->Play(); }, m);
    return p.root;
}

// `settings` must be built already, since its button here opens that very panel. There is no
// corner cross: "Resume" does the closing, and the settings button takes the corner.
GameObject* buildMenuPause(World& world, GameObject* canvas, GameObject* settings) {
    PanelParts p = panel(world, canvas, "MenuPause", {900, 1180}, {0, 20}, AnimationManager::Motion::DropDown);
    p.root->addComponent<flow::MenuPause>();
    header(world, p.window, "Paused");
    AnimationManager* m = p.manager;
    engine::Handle<GameObject> s(settings);
    // The operation receives the switch's "Off" marker, so the manager can change the look along
    // with the setting. AudioSettingsUI is added to the switch that switchRow returns.
    switchRow(world, p.window, "SoundOn", "icon_sound_on", "Sound", -200, [m](GameObject* k) { m->SoundOff(k); }, m)
        ->addComponent<flow::AudioSettingsUI>();
    switchRow(world, p.window, "MusicOn", "icon_music_on", "Music", -350, [m](GameObject* k) { m->MusicOff(k); }, m)
        ->addComponent<flow::AudioSettingsUI>();
    // The three choices stand at 460, 290 and 120 from the bottom, with the harmless one on top.
    // Resume leaves the click to its operation; the other two ask the button to play it.
    wideButton(world, "CloseMenu", p.window, "button_green", "icon_play", "Resume", {0, 460}, [m] { m->CloseMenu(); }, m);
    wideButton(world, "RestartLevel", p.window, "button_blue", "icon_restart", "Restart", {0, 290},
               [m] { m->RestartLevel(); }, m, 520, true);
    wideButton(world, "LoseLifeAndGoMap", p.window, "button_red", "icon_map", "Give up", {0, 120},
               [m] { m->LoseLifeAndGoMap(); }, m, 520, true);
    // The settings panel is looked up through the handle at the press, not captured as a raw
    // pointer.
    roundButton(world, "ShowSettings", p.window, "icon_settings", {1, 1}, {-40, 10}, 130,
                [m, s] { m->ShowSettings(s.get()); }, m);
    return p.root;
}

// The win panel. Title, stars and score are handed to MenuComplete, which fills them for the level
// just played; "0" is just the starting text.
GameObject* buildMenuComplete(World& world, GameObject* canvas) {
    PanelParts p = panel(world, canvas, "MenuComplete", {900, 1180}, {0, 60}, AnimationManager::Motion::Pop);
    // Slowly turning rays behind the window (on the dimmer, which is drawn first).
    GameObject* rays = &image(world, "Rays", p.root->findChild("Dimmer"), "menus/sunburst", {0.5f, 0.5f},
                              {1500, 1500}, {0, 380})->gameObject();
    // The component that turns the loading ring is reused here. The negative speed turns the rays
    // the other way, and its small size keeps the movement slow.
    rays->addComponent<flow::LoadingCircle>()->rotateSpeed = -14;
    auto* complete = p.root->addComponent<flow::MenuComplete>();
    complete->title = header(world, p.window, "Level");
    body(world, "Cleared", p.window, "Level complete!", 58, {0.5f, 1}, {700, 90}, {0, -120});
    // With 200 and 250 the stars stand at x -240, 0 and 240, and the middle one is raised by 55 to
    // y -175.
    complete->stars = starRow(world, p.window, -230, 200, 250);
    body(world, "ScoreCaption", p.window, "SCORE", 40, {0.5f, 1}, {400, 60}, {0, -560}, kSoftInk);
    auto* score = body(world, "Score", p.window, "0", 96, {0.5f, 1}, {700, 120}, {0, -620});
    score->setEffect(engine::Text::Effect::Shadow, Color{0.3f, 0.15f, 0.5f, 0.35f}, 4);
    complete->score = score;
    AnimationManager* m = p.manager;
    // Narrower than the usual 520, so the round buttons fit beside it: in a window of 900 it
    // covers 230 to 670, while they end at 196 and begin at 704.
    wideButton(world, "Next", p.window, "button_green", "icon_play", "Continue", {0, 76}, [m] { m->Next(); }, m, 440);
    wideButton(world, "Share", p.window, "button_blue", "icon_share", "Share", {0, 250}, [m] { m->Share(); }, m, 400);
    roundButton(world, "RestartLevel", p.window, "icon_restart", {0, 0}, {56, 80}, 140, [m] { m->RestartLevel(); }, m,
                true);
    // Back to the map with the win's life only (Quit would add one more).
    roundButton(world, "GoToMap", p.window, "icon_map", {1, 0}, {-56, 80}, 140, [m] { m->GoToMap(); }, m, true);
    return p.root;
}

// Shown when the level is lost for good. Trying again is the one action offered; the cross and the
// back button both go through the manager.
GameObject* buildMenuGameOver(World& world, GameObject* canvas) {
    PanelParts p = panel(world, canvas, "MenuGameOver", {900, 980}, {0, 40}, AnimationManager::Motion::DropDown);
    header(world, p.window, "Level failed");
    AnimationManager* m = p.manager;
    closeButton(world, p.window, m);
    image(world, "BrokenHeart", p.window, "menus/heart_broken", {0.5f, 1}, {260, 260}, {0, -140});
    body(world, "Message", p.window, "The moves ran out. You lost one life.", 48, {0.5f, 1}, {720, 150}, {0, -440});
    image(world, "Heart", p.window, "heart", {0.5f, 1}, {90, 90}, {-60, -610});
    body(world, "LivesCount", p.window, "0", 64, {0.5f, 1}, {140, 90}, {50, -610});
    wideButton(world, "RestartLevel", p.window, "button_green", "icon_restart", "Try again", {0, 70},
               [m] { m->RestartLevel(); }, m, 520, true);
    return p.root;
}

// The last chance before the level counts as failed: go on for gems, or for a watched video when
// one is offered. Both lead to play going on, but through different calls, the manager's Play and
// the video component's ContinuePlay.
GameObject* buildPreFailedBanner(World& world, GameObject* canvas) {
    PanelParts p = panel(world, canvas, "PreFailedBanner", {900, 1180}, {0, 40}, AnimationManager::Motion::Pop);
    header(world, p.window, "Out of moves");
    AnimationManager* m = p.manager;
    closeButton(world, p.window, m);
    image(world, "Moves", p.window, "menus/offer_moves", {0.5f, 1}, {300, 300}, {0, -130});
    body(world, "Offer", p.window, "Keep playing with 5 more moves?", 50, {0.5f, 1}, {720, 140}, {0, -440});
    // The balance, with a button to the gem shop.
    engine::UiRect* balance = rect(world, "Balance", p.window);
    balance->anchored({0.5f, 1}, {300, 90}, {-40, -600});
    balance->gameObject().addComponent<engine::Image>("bar_bg");
    image(world, "Gem", &balance->gameObject(), "gem", {0, 0.5f}, {80, 80}, {6, 2});
    body(world, "GemsBalance", &balance->gameObject(), "0", 50, {0.5f, 0.5f}, {180, 80}, {30, 0}, engine::kWhite);
    // Stands right beside the balance, so a player who is short of gems can top up without leaving
    // the offer.
    roundButton(world, "BuyGems", p.window, "icon_plus", {0.5f, 1}, {160, -600}, 100, [m] { m->BuyGems(); }, m);
    engine::Button* play = wideButton(world, "Play", p.window, "button_green", "", "Continue", {0, 80},
                                      [m] { m->Play(); }, m, 660);
    // The price tag covers the last 254 on the right, so the caption's right inset grows from 30
    // to 250 to keep the text off it.
    play->gameObject().findChild("Caption")->getComponent<engine::UiRect>()->stretch(30, 18, 250, 30);
    priceTag(world, &play->gameObject(), "FiveBallCost", {1, 0.5f}, {-24, 6});
    GameObject* hint = &body(world, "GemsHint", p.window, "Short of gems? The + button opens the gem shop.", 38,
                             {0.5f, 0}, {720, 120}, {0, 260}, kSoftInk)->gameObject();
    // The video button and the hint start from the same place, 260 above the bottom. The hint is
    // passed as `without`, so the space is used whether or not there is a video.
    videoChoice(world, p.root, p.window, "Watch video", {0, 260}, hint,
                [](ads::RewardedVideo* offer) { offer->ContinuePlay(); });
    return p.root;
}

// Opens for several reasons. "Reason" starts empty and leaves room for the text that says why; the
// cards below show what gems are good for and aren't buttons.
GameObject* buildCurrencyShop(World& world, GameObject* canvas) {
    PanelParts p = panel(world, canvas, "MenuCurrencyShop", {920, 1340}, {0, 0}, AnimationManager::Motion::SlideUp);
    header(world, p.window, "Gems");
    AnimationManager* m = p.manager;
    closeButton(world, p.window, m);
    engine::UiRect* balance = rect(world, "Balance", p.window);
    balance->anchored({0.5f, 1}, {380, 110}, {0, -130});
    balance->gameObject().addComponent<engine::Image>("bar_bg");
    image(world, "Gem", &balance->gameObject(), "gem", {0, 0.5f}, {100, 100}, {6, 2});
    body(world, "GemsBalance", &balance->gameObject(), "0", 62, {0.5f, 0.5f}, {220, 100}, {40, 0}, engine::kWhite);
    body(world, "Reason", p.window, "", 44, {0.5f, 1}, {760, 130}, {0, -270});
    // What gems buy.
    struct Offer {
        const char* icon;
        const char* text;
        const char* label;
    };
    // The last field is the object name of the price's text, by which the price gets there.
    // "FiveBallCost" also brings its own component, through priceTag.
    const Offer offers[] = {{"icon_moreballs", "5 more moves when the moves run out", "FiveBallCost"},
                            {"heart", "Refill every life at once", "PriceRefill"},
                            {"icon_aim", "A boost before or during a level", "BoostCost"}};
    for (int i = 0; i < 3; ++i) {
        engine::UiRect* card = rect(world, "Offer" + std::to_string(i + 1), p.window);
        // Cards of 190 every 215 leave gaps of 25: they start at 430, 645 and 860 below the
        // window's top, and the last one ends at 1050.
        card->anchored({0.5f, 1}, {780, 190}, {0, -430 - 215.0f * static_cast<float>(i)});
        card->gameObject().addComponent<engine::Image>("menus/offer_card");
        // The heart is a coloured picture and is drawn bare. The other two are white glyphs, which
        // would hardly show on a light card and so get the blue badge.
        if (i == 1)
            image(world, "Icon", &card->gameObject(), offers[i].icon, {0, 0.5f}, {120, 120}, {34, 0});
        else
            iconBadge(world, "Icon", &card->gameObject(), offers[i].icon, {0, 0.5f}, 120, {34, 0});
        body(world, "Text", &card->gameObject(), offers[i].text, 40, {0, 0.5f}, {360, 150}, {170, 0})
            ->setAlignment(engine::TextAlign::Left);
        priceTag(world, &card->gameObject(), offers[i].label, {1, 0.5f}, {-30, 0});
    }
    GameObject* note = &body(world, "Note", p.window, "Gems can also be won with rewarded videos now and then.", 34,
                             {0.5f, 0}, {760, 100}, {0, 60}, kSoftInk)->gameObject();
    // Read once, so that the caption and the gems given agree: the closure below captures this
    // same number. Without a LevelEditorBase the amount is 6. A value changed after the build
    // takes effect when the scene is built again.
    const int gems = player::LevelEditorBase::THIS() ? player::LevelEditorBase::THIS()->rewardedVideoGems : 6;
    // At y 40 the button reaches up to 190 and covers the note's place, so the note is passed as
    // what to show when there is no video.
    videoChoice(world, p.root, p.window, "Video: +" + std::to_string(gems) + " gems", {0, 40}, note,
                [gems](ads::RewardedVideo* offer) { offer->GetCoins(gems); });
    return p.root;
}

// Lives can be refilled for gems or with a video. When no video is offered, the hint that lives
// return by themselves takes its place.
GameObject* buildLifeShop(World& world, GameObject* canvas) {
    PanelParts p = panel(world, canvas, "MenuLifeShop", {900, 1140}, {0, 40}, AnimationManager::Motion::SlideUp);
    header(world, p.window, "Lives");
    AnimationManager* m = p.manager;
    closeButton(world, p.window, m);
    image(world, "Heart", p.window, "heart", {0.5f, 1}, {260, 260}, {0, -130});
    // title() fills its parent, so the number gets a box of its own. The heart runs from 130 to
    // 390 below the top and the box from 200 to 320; both have their middle at 260, so the number
    // sits in the centre of the heart.
    title(world, "LivesCount", &rect(world, "CountBox", p.window)->anchored({0.5f, 1}, {200, 120}, {0, -200}).gameObject(),
          "0", 80);
    body(world, "Message", p.window, "Out of lives? Refill them all now and play on.", 48, {0.5f, 1}, {720, 150},
         {0, -420});
    // Built without an operation, because BuyLife wants the button's own object and that exists
    // only once this call returns. The listener is added two lines further down.
    engine::Button* refill = wideButton(world, "BuyLife", p.window, "button_green", "", "Refill", {0, 80}, {}, m, 620);
    engine::Handle<GameObject> self(&refill->gameObject());
    refill->onClick.addListener([m, self] { m->BuyLife(self.get()); }, m);
    refill->gameObject().findChild("Caption")->getComponent<engine::UiRect>()->stretch(30, 18, 250, 30);
    priceTag(world, &refill->gameObject(), "PriceRefill", {1, 0.5f}, {-24, 6});
    GameObject* hint = &body(world, "LivesHint", p.window, "A life comes back every little while.", 38, {0.5f, 0},
                             {720, 120}, {0, 260}, kSoftInk)->gameObject();
    videoChoice(world, p.root, p.window, "Video: full lives", {0, 260}, hint,
                [](ads::RewardedVideo* offer) { offer->GetLifes(); });
    return p.root;
}

// One function for both scenes. The map adds the login and exit buttons at the bottom and needs
// the taller window; the game shows a line of text there.
GameObject* buildSettings(World& world, GameObject* canvas, MenuScene scene) {
    // The five switch rows end 910 below the top. On the map the login button reaches 400 above
    // the bottom, which is 930 below the top at height 1330, so just 20 are left. Another row
    // needs a taller window.
    const float height = scene == MenuScene::Map ? 1330 : 1160;
    PanelParts p = panel(world, canvas, "MenuSettings", {900, height}, {0, 20}, AnimationManager::Motion::Pop);
    header(world, p.window, "Settings");
    AnimationManager* m = p.manager;
    closeButton(world, p.window, m);
    auto* settings = p.root->addComponent<flow::SettingsPanel>();
    switchRow(world, p.window, "SoundOn", "icon_sound_on", "Sound", -180, [m](GameObject* k) { m->SoundOff(k); }, m)
        ->addComponent<flow::AudioSettingsUI>();
    switchRow(world, p.window, "MusicOn", "icon_music_on", "Music", -330, [m](GameObject* k) { m->MusicOff(k); }, m)
        ->addComponent<flow::AudioSettingsUI>();
    // These three switches ignore the marker they are given: SettingsPanel keeps each switch
    // itself and updates it from the stored setting. Sound and music go through the manager
    // instead.
    settings->symbolsSwitch = switchRow(world, p.window, "ColorSymbols", "icon_symbols", "Colour symbols", -480,
                                        [settings](GameObject*) { settings->ToggleSymbols(); }, settings);
    settings->fullscreenSwitch = switchRow(world, p.window, "Fullscreen", "icon_fullscreen", "Fullscreen", -630,
                                           [settings](GameObject*) { settings->ToggleFullscreen(); }, settings);
    settings->statisticsSwitch = switchRow(world, p.window, "UsageStatistics", "icon_statistics", "Usage statistics",
                                           -780, [settings](GameObject*) { settings->ToggleStatistics(); }, settings);
    // The switches play the click through their operations.
    for (const char* name : {"ColorSymbols", "Fullscreen", "UsageStatistics"})
        if (GameObject* row = p.window->findChild(std::string(name) + "Row"))
            row->findChild(name)->getComponent<engine::Button>()->setPlaysClickSound(false);
    if (scene == MenuScene::Map) {
        // Log in while logged out, log out while logged in.
        for (const bool loggedIn : {false, true}) {
            // Both buttons are built in the same place, 250 above the bottom. `showIfLogged` tells
            // each FBButton for which login state its button is meant, so they take turns.
            engine::Button* b = wideButton(world, loggedIn ? "FaceBookLogout" : "FaceBookLogin", p.window, "button_blue",
                                           "icon_facebook_generic", loggedIn ? "Log out" : "Log in", {0, 250},
                                           [m, loggedIn] { loggedIn ? m->FaceBookLogout() : m->FaceBookLogin(); }, m);
            b->gameObject().addComponent<social::FBButton>()->showIfLogged = loggedIn;
        }
        wideButton(world, "Quit", p.window, "button_red", "icon_close", "Exit game", {0, 80}, [m] { m->Quit(); }, m, 520,
                   true);
    }
    else
        body(world, "Hint", p.window, "Settings are kept for every level.", 38, {0.5f, 0}, {700, 100}, {0, 110},
             kSoftInk);
    return p.root;
}

// A single panel serves all three boosts. The shop holds picture, title and text for each and
// fills the shared widgets with those of the boost it is opened for.
GameObject* buildBoostShop(World& world, GameObject* canvas) {
    PanelParts p = panel(world, canvas, "MenuBoostShop", {900, 1200}, {0, 20}, AnimationManager::Motion::Pop);
    auto* shop = p.root->addComponent<player::BoostShop>();
    // Called by hand while the panel is still hidden: the snapshot asks this shop for its prices
    // whether or not the player has ever opened it.
    shop->LoadPrices();
    for (const BoostLook& look : kBoostLooks) {
        // The arrays are indexed by the enum's value and not by the row in kBoostLooks, so the
        // table can be reordered freely. A new boost type has to fit the size of the arrays.
        const auto i = static_cast<std::size_t>(look.type);
        shop->icons[i] = look.picture;
        shop->titles[i] = look.title;
        shop->descriptions[i] = look.description;
    }
    shop->title = header(world, p.window, "Boost");
    AnimationManager* m = p.manager;
    closeButton(world, p.window, m);
    engine::UiRect* holder = rect(world, "Picture", p.window);
    holder->anchored({0.5f, 1}, {320, 320}, {0, -120});
    // The art given here is just a start; the shop sets the picture of the chosen boost through
    // this pointer.
    shop->icon = image(world, "Icon", &holder->gameObject(), "boosts/aim", {0.5f, 0.5f}, {256, 256}, {0, 0});
    shop->description = body(world, "Description", p.window, "", 42, {0.5f, 1}, {760, 240}, {0, -460});
    // The balance.
    engine::UiRect* balance = rect(world, "Balance", p.window);
    balance->anchored({0.5f, 1}, {300, 90}, {0, -760});
    balance->gameObject().addComponent<engine::Image>("bar_bg");
    image(world, "Gem", &balance->gameObject(), "gem", {0, 0.5f}, {80, 80}, {6, 2});
    body(world, "GemsBalance", &balance->gameObject(), "0", 50, {0.5f, 0.5f}, {180, 80}, {30, 0}, engine::kWhite);
    // Makes the two buy buttons, which differ in name, place and width but do the same thing. The
    // captures by reference are fine because the lambda is used only inside this function.
    auto buyButton = [&](const char* name, Vec2 offset, float width) {
        engine::Button* b = wideButton(world, name, p.window, "button_green", "", "Buy", offset,
                                       [shop] { shop->BuyBoost(); }, shop, width);
        b->gameObject().findChild("Caption")->getComponent<engine::UiRect>()->stretch(30, 18, 250, 30);
        // The comparison goes through std::string because comparing two char pointers would
        // compare addresses and not text. The two labels get different names so that each price
        // can be found under its own button.
        priceTag(world, &b->gameObject(), name == std::string("BuyBoostOnly") ? "PriceBoostOnly" : "PriceBoost",
                 {1, 0.5f}, {-24, 6});
        return &b->gameObject();
    };
    shop->buyBoostOnlyBtn = buyButton("BuyBoostOnly", {0, 80}, 560);
    // Follows the names priceTag gives: "Price" for the pill, then the label. The results are used
    // without a null check, so a renamed object fails here, while the menus are being built.
    shop->priceBoostOnly = shop->buyBoostOnlyBtn->findChild("Price")->findChild("PriceBoostOnly")->getComponent<engine::Text>();
    // With too few gems and a video on offer: buy on the left, the video on the right.
    shop->buyBoostBtn = buyButton("BuyBoost", {-165, 80}, 430);
    shop->price = shop->buyBoostBtn->findChild("Price")->findChild("PriceBoost")->getComponent<engine::Text>();
    engine::Button* video = button(world, "BoostVideo", p.window, "button_blue", {0.5f, 0}, {280, 150}, {230, 80},
                                   [shop] { shop->ShowRewardedVedio(); }, shop, true);
    shop->rewardBtn = &video->gameObject();
    // Both pictures lie in the middle of the button. The shop holds them itself, as this panel has
    // its own video handling and doesn't use videoChoice.
    shop->rewardVideoImage = &image(world, "Video", shop->rewardBtn.get(), "icon_video", {0.5f, 0.5f}, {100, 100}, {0, 4})
                                  ->gameObject();
    shop->rewardLoadingImage =
        &image(world, "Loading", shop->rewardBtn.get(), "menus/loading_ring", {0.5f, 0.5f}, {90, 90}, {0, 4})->gameObject();
    // The starting state is the single wide buy button. It lies across the place of the other two,
    // so the shop has to show either the one or the pair.
    shop->buyBoostBtn->setActive(false);
    shop->rewardBtn->setActive(false);
    return p.root;
}

// The notice after a purchase. PurchasedMenu puts the picture and the text of the bought boost
// into the two widgets handed to it below.
GameObject* buildPurchased(World& world, GameObject* canvas) {
    PanelParts p = panel(world, canvas, "MenuPurchased", {860, 860}, {0, 40}, AnimationManager::Motion::Pop);
    header(world, p.window, "Boost ready");
    auto* notice = p.root->addComponent<flow::PurchasedMenu>();
    // Pictures and texts pair up by position, so change both lists together. The order is rainbow
    // ball, aim, extra ball, which isn't the order of kBoostLooks.
    notice->sprites = {"icon_colorball", "icon_aim", "icon_switch"};
    notice->strings = {"Your next ball fits any colour", "Your aim line reaches further",
                       "One more ball waits in the launcher"};
    engine::UiRect* holder = rect(world, "IconHolder", p.window);
    holder->anchored({0.5f, 1}, {300, 300}, {0, -120});
    holder->gameObject().addComponent<engine::Image>("button_round")->setRaycastTarget(false);
    notice->icon = image(world, "Icon", &holder->gameObject(), "icon_aim", {0.5f, 0.5f}, {96, 96}, {0, 4});
    notice->text = body(world, "Text", p.window, "", 48, {0.5f, 1}, {720, 140}, {0, -450});
    AnimationManager* m = p.manager;
    wideButton(world, "CloseMenu", p.window, "button_green", "", "Great!", {0, 70}, [m] { m->CloseMenu(); }, m, 420);
    return p.root;
}

// A ribbon that slides in before the win panel. It has no button and, through `false`, no back
// button, so nothing inside it lets the player close it.
GameObject* buildPreWinBanner(World& world, GameObject* canvas) {
    PanelParts p = panel(world, canvas, "PreWinBanner", {1000, 360}, {0, 200}, AnimationManager::Motion::SlideIn,
                         "menus/ribbon_gold", false);
    // Dims less than the other panels, so the field stays visible behind the ribbon.
    p.manager->dimAlpha = 0.3f;
    p.root->addComponent<flow::PreWinBanner>();
    title(world, "Text", p.window, "Well done!", 96)->gameObject().getComponent<engine::UiRect>()->stretch(120, 80, 120, 130);
    return p.root;
}

// Confirms what a watched video gave. The picture and text set below are for gems; RewardIcon
// holds both variants and can change them.
GameObject* buildRewardPopup(World& world, GameObject* canvas) {
    PanelParts p = panel(world, canvas, "RewardPopup", {860, 820}, {0, 40}, AnimationManager::Motion::Pop);
    header(world, p.window, "Reward");
    auto* notice = p.root->addComponent<ads::RewardIcon>();
    // Two parallel lists, gems first and lives second. An entry added to one needs its partner at
    // the same position in the other.
    notice->sprites = {"menus/gem_pile", "heart"};
    notice->strings = {"Gems for the video: they are in your purse.", "Your lives are full again."};
    notice->icon = image(world, "Gems", p.window, "menus/gem_pile", {0.5f, 1}, {320, 260}, {0, -130});
    notice->text = body(world, "Text", p.window, "Your reward has been added.", 50, {0.5f, 1}, {720, 140}, {0, -420});
    AnimationManager* m = p.manager;
    wideButton(world, "CloseMenu", p.window, "button_green", "", "OK", {0, 70}, [m] { m->CloseMenu(); }, m, 380);
    return p.root;
}

// Fixed content with no component of its own: the texts are complete here, and the manager does
// the showing and closing.
GameObject* buildCongratulations(World& world, GameObject* canvas) {
    PanelParts p = panel(world, canvas, "CongratulationsMenu", {900, 1000}, {0, 40}, AnimationManager::Motion::DropDown);
    header(world, p.window, "Congratulations!");
    image(world, "Trophy", p.window, "menus/trophy", {0.5f, 1}, {320, 320}, {0, -120});
    body(world, "Text", p.window, "You have cleared every level on the map. New levels are on their way!", 46,
         {0.5f, 1}, {740, 200}, {0, -470});
    AnimationManager* m = p.manager;
    wideButton(world, "CloseMenu", p.window, "button_green", "", "Hooray!", {0, 70}, [m] { m->CloseMenu(); }, m, 440);
    return p.root;
}

// The loading screen gets its own canvas, so it isn't a child of the menus' canvas and the order
// of the panels there doesn't affect it.
GameObject* buildLoading(World& world) {
    engine::Canvas* canvas = engine::Canvas::create(world, "CanvasLoading", 100);
    GameObject* root = &rect(world, "Loading", &canvas->gameObject())->stretch().gameObject();
    // Nearly opaque, 245 of 255, and still a pointer target, so presses don't reach what lies
    // below while it is shown.
    root->addComponent<engine::Image>("", Color::rgba(30, 14, 70, 245));
    engine::UiRect* ring = rect(world, "Ring", root);
    ring->centered({220, 220}, {0, 60});
    ring->gameObject().addComponent<engine::Image>("menus/loading_ring")->setRaycastTarget(false);
    ring->gameObject().addComponent<flow::LoadingCircle>()->rectComponent = ring;
    auto* t = rect(world, "Text", root)->centered({600, 100}, {0, -130}).gameObject().addComponent<engine::Text>("Loading…", 56);
    t->setBold(true);
    root->setActive(false);
    return root;
}

}  // namespace

// The order of the steps is the stacking order: menu button and boost buttons first, then the
// panels, with settings and tutorial moved up at the end. A panel that opens over another one must
// come after it.
void buildMenus(World& world, GameObject& canvas, MenuScene scene) {
    // The boost buttons and the boost shop reach the field, the menus and the ads through it.
    installBoostHost(world.engine());
    // The stored choice is applied on each build, so a new scene starts with the symbols as the
    // player left them, even if the settings panel isn't opened.
    flow::SettingsPanel::applySymbols(flow::SettingsPanel::symbolsShown());
    GameObject* c = &canvas;
    // The loading screen is looked up by the manager when it wakes.
    buildLoading(world);
    // From here on the fields of this manager are filled one by one. Those of the other scene's
    // panels aren't set here, so code that uses them has to expect an empty handle.
    auto* manager = c->addComponent<flow::MenuManager>();
    engine::Handle<flow::MenuManager> mh(manager);

    // The scene's own menu button first, so that every panel lies over it: pause in the game (in the
    // head-up display's top bar, between the moves and the goal: anywhere over the field it would
    // take presses meant for aiming), settings in the map's lower left corner.
    const char* holderName = scene == MenuScene::Game ? "PauseHolder" : "SettingsHolder";
    GameObject* holder = &rect(world, holderName, c)->stretch().gameObject();
    // This manager belongs to no panel: it is there to give the menu button its operations.
    // PlayOnShow is off, as the holder is visible from the start and has no window to move in.
    auto* opener = holder->addComponent<AnimationManager>();
    opener->PlayOnShow = false;
    if (scene == MenuScene::Game)
        roundButton(world, "Pause", holder, "icon_pause", {1, 1}, {-318, -66}, 96, [opener] { opener->Pause(); },
                    opener, true);
    else
        roundButton(world, "ShowSettings", holder, "icon_settings", {0, 0}, {30, 30}, 130,
                    [opener, mh] { opener->ShowSettings(mh ? mh->MenuSettings.get() : nullptr); }, opener);
    // Called for both scenes and ahead of the first FBButton, so the login buttons find the
    // network side in place.
    social::NetworkManager::Ensure(world);
    if (scene == MenuScene::Map) {
        // The social login, above the settings button; it goes once the player is logged in. A
        // round button with its caption beside it, no larger than the settings button, so the
        // keyboard's first focus still goes to the map's levels.
        engine::Button* login = roundButton(world, "FacebookButton", holder, "icon_facebook_generic", {0, 0},
                                            {35, 190}, 120, [opener] { opener->FaceBookLogin(); }, opener);
        // The caption is a child of the login button, so it goes when the button goes. It starts 5
        // to the right of the button's edge and is 170 wide.
        auto* caption = rect(world, "Caption", &login->gameObject())->anchored({1, 0.5f}, {170, 80}, {175, 0})
                            .gameObject().addComponent<engine::Text>("Log in", 46);
        caption->setBold(true);
        caption->setAlignment(engine::TextAlign::Left);
        caption->setEffect(engine::Text::Effect::Outline, kOutline, 3);
        login->gameObject().addComponent<social::FBButton>();
    }

    // The game screen's boost buttons stand in the lower right corner, beside the launcher.
    if (scene == MenuScene::Game) {
        // A holder of its own, created ahead of the panels, so that every panel covers the boost
        // buttons.
        GameObject* boosts = &rect(world, "BoostHolder", c)->stretch().gameObject();
        boostButtons(world, boosts, {1, 0}, {-90, 330}, 120, 24, true);
    }

    // These two are looked up and not built here, so they must be on the canvas before this
    // function runs. If one is missing, its field is left as it is, and the scene works without
    // it.
    if (GameObject* banner = c->findChild("PreTutorial")) manager->PrePlayBanner = banner;
    if (GameObject* tutorial = c->findChild("MenuTutorial")) manager->MenuTutorial = tutorial;
    if (scene == MenuScene::Map) manager->MenuPlay = buildMenuPlay(world, c);
    if (scene == MenuScene::Game) {
        manager->PreWinBanner = buildPreWinBanner(world, c);
        manager->MenuWin = buildMenuComplete(world, c);
        manager->MenuFailed = buildMenuGameOver(world, c);
        manager->PreFailedBanner = buildPreFailedBanner(world, c);
    }
    // Built before the pause menu only to be handed to its settings button, then drawn above it.
    GameObject* settings = buildSettings(world, c, scene);
    // Detaching and attaching again puts the settings last among the canvas's children, above the
    // pause menu that opens them. Without this they would open behind it. The later panels still
    // come out on top.
    if (scene == MenuScene::Game) {
        manager->MenuPause = buildMenuPause(world, c, settings);
        settings->setParent(nullptr, false);
        settings->setParent(c, false);
    }
    manager->MenuSettings = settings;
    manager->MenuLifeShop = buildLifeShop(world, c);
    // The gem shop opens over the boost shop when gems are short; the notice follows a purchase.
    manager->MenuBoostShop = buildBoostShop(world, c);
    // Comes after the life shop and the boost shop in the sibling order, so it can lie over either
    // of them.
    manager->MenuCurrencyShop = buildCurrencyShop(world, c);
    manager->MenuPurchased = buildPurchased(world, c);
    manager->RewardPopup = buildRewardPopup(world, c);
    manager->CongratulationsMenu = buildCongratulations(world, c);

    // The tutorial covers the scene's menu button while it teaches.
    if (GameObject* tutorial = manager->MenuTutorial.get(); tutorial && !tutorial->activeSelf()) {
        // The same move to the end as for the settings, this time above every panel. A tutorial
        // that is already active is left where it is.
        tutorial->setParent(nullptr, false);
        tutorial->setParent(c, false);
    }
}

// Registers functions and not values: they run when a snapshot is taken. They capture nothing and
// ask for the current manager each time, so they hold no pointers into a scene that may be gone by
// then.
void addMenuSnapshotFields(engine::Snapshot& snapshot) {
    snapshot.setField("boosts", []() -> std::optional<engine::Json> {
        engine::Json b = engine::Json::object();
        b["AimBoost"] = player::BoostVariables::current().AimBoost;
        b["ExtraSwitchBallsBoost"] = player::BoostVariables::current().ExtraSwitchBallsBoost;
        const flow::MenuManager* manager = flow::MenuManager::Instance();
        // Each step passes null on, so without a manager or a shop the prices, the shop's boost
        // and its buttons are simply left out, and the rest is still reported.
        const GameObject* panel = manager ? manager->MenuBoostShop.get() : nullptr;
        if (const auto* shop = panel ? panel->getComponent<player::BoostShop>() : nullptr) {
            engine::Json prices = engine::Json::object();
            for (const BoostLook& look : kBoostLooks)
                prices[std::string(field::boostTypeName(look.type))] = shop->priceOf(look.type);
            b["prices"] = prices;
            b["shop"] = std::string(field::boostTypeName(shop->boostType));
            engine::Json buttons = engine::Json::array();
            // Lists the names of the buttons that are switched on, so a test can tell the single
            // buy button from the pair. It looks at each button's own state: a hidden panel still
            // reports them.
            for (const auto* h : {&shop->buyBoostOnlyBtn, &shop->buyBoostBtn, &shop->rewardBtn})
                if (h->get() && (*h)->activeSelf()) buttons.push_back((*h)->name());
            b["shopButtons"] = buttons;
        }
        // The check marks of the boost buttons of the scene, by button.
        engine::Json checks = engine::Json::object();
        // Searches from the canvas object that carries the manager, which covers both the game's
        // boost holder and the level popup. A button the scene doesn't have gets no entry, so a
        // missing name differs from `false`.
        if (manager)
            for (const BoostLook& look : kBoostLooks)
                if (const GameObject* button = findBelow(&manager->gameObject(), look.button))
                    if (const auto* boost = button->getComponent<player::Boost>()) checks[look.button] = boost->checked();
        b["checks"] = checks;
        // Why the gem shop was last opened.
        if (const GameObject* gemShop = manager ? manager->MenuCurrencyShop.get() : nullptr)
            if (const auto* m = gemShop->getComponent<AnimationManager>())
                b["gemShopReason"] = flow::buyCoinShopTypeName(m->shopType);
        // The launcher ball is a colour ball.
        bool colorBall = false;
        // Four things may be absent: the field, the launcher, its square and the ball in it. In
        // each case the answer stays `false`.
        if (field::mainscript* ms = field::mainscript::Instance(); ms && ms->boxCatapult)
            if (const auto* cell = ms->boxCatapult->getComponent<field::Square>(); cell && cell->Busy())
                colorBall = cell->Busy()->colorBoost;
        b["colorBall"] = colorBall;
        return b;
    });
    snapshot.setField("panels", []() -> std::optional<engine::Json> {
        const flow::MenuManager* manager = flow::MenuManager::Instance();
        // No manager means the field has no value, while a manager with nothing open gives an
        // empty list. The two cases can be told apart.
        if (!manager) return std::nullopt;
        engine::Json list = engine::Json::array();
        for (const std::string& name : manager->showingPanels()) list.push_back(name);
        return list;
    });
}

}  // namespace content
