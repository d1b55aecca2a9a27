/*
 * Builds two fixed scenes straight from hard-coded positions, sizes and art names, with no game
 * logic behind them. buildShowcase() and buildShowcaseMenu() are the entry points; both set the
 * camera first and then run the build helpers in turn. World sprites go through sprite() and
 * ball(), placed in world units with the camera centred on the origin, and the field's balls get
 * their place from cell(). Widgets go through rect(), label(), roundButton() and progressBar(),
 * which hang UiRects under a canvas and place them by anchor, size and offset. The helpers keep no
 * state between calls beyond what they add to the world.
 */
#include "content/Showcase.h"

#include <array>
#include <string>

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/LineRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Slider.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "flow/MusicPlayer.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::World;

namespace {

// Half the visible height in world units. At 9:16 the half width is 6.83 * 9 / 16 = 3.84, which is
// why both scenes size their background 7.68 by 13.66; change the three together or the edges will
// show.
constexpr float kCameraHalfHeight = 6.83f;  // a 9:16 screen shows the 11 columns edge to edge
// Slightly less than the 0.67 column step in cell(), so neighbours in a row sit 0.01 apart without
// overlapping.
constexpr float kBallSize = 0.66f;
// These words are joined to "ball_" and "symbol_" to form art names, so a new colour needs both
// pictures. The loops below also use the length 6 as a literal.
const std::array<const char*, 6> kColours = {"blue", "green", "red", "violet", "yellow", "orange"};

// The object takes its art's name, so several objects may share one name. Order only matters
// between sprites of the same layer, and callers use it to stack pieces that overlap. The object
// is returned so that callers can add components or adjust the renderer.
GameObject* sprite(World& world, const std::string& art, Vec2 at, Vec2 size, int layer = engine::kLayerDefault,
                   int order = 0) {
    GameObject* o = world.createObject(art);
    o->setPosition({at.x, at.y, 0});
    auto* s = o->addComponent<engine::SpriteRenderer>(art, size);
    s->setSortingLayer(layer);
    s->setSortingOrder(order);
    return o;
}

// The symbol is an overlay on the ball's own renderer rather than a second object. With an empty
// symbol the overlay is never touched, which is how the special balls and the animal balls are
// made.
GameObject* ball(World& world, const std::string& art, Vec2 at, const std::string& symbol = {}) {
    GameObject* o = sprite(world, art, at, {kBallSize, kBallSize}, engine::kLayerBalls);
    if (!symbol.empty()) o->getComponent<engine::SpriteRenderer>()->setOverlay(symbol);
    return o;
}

// An animal waiting inside its ball: the ball, the animal and the bubble in one place.
void animalBall(World& world, int animal, const char* colour, Vec2 at) {
    // All three share the balls layer, so their orders 0, 1 and 2 put the animal over the ball and
    // the bubble over both. The animal is drawn at 0.8 of the ball's size, about 0.53, to leave a
    // rim of the ball visible around it.
    ball(world, std::string("ball_") + colour, at);
    sprite(world, "animal_" + std::to_string(animal), at, {kBallSize * 0.8f, kBallSize * 0.8f}, engine::kLayerBalls, 1);
    sprite(world, "cub_bubble", at, {kBallSize, kBallSize}, engine::kLayerBalls, 2);
}

// Centre of a ball in a honeycomb grid, with row 0 at the top. Odd rows shift right by about half
// a column, and the row step 0.58 is close to 0.67 * sin 60°, so balls nestle between those above.
// For example cell(1, 2) is x = -3.515 + 1.34 + 0.33 = -1.845 and y = 4.42.
Vec2 cell(int row, int col) {
    const float x0 = -3.515f;
    return {x0 + 0.67f * static_cast<float>(col) + (row % 2 ? 0.33f : 0.0f), 5.0f - 0.58f * static_cast<float>(row)};
}

// Rows 0 to 5 hold coloured balls, row 6 the special ones, row 7 the animals and row 8 a sparse
// row of single balls. Odd rows hold 10 balls instead of 11 because their shift uses up the last
// half column.
void buildField(World& world) {
    // Rows of plain balls with their symbols, in runs so that groups can be seen.
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 11 - (row % 2); ++col) {
            // Halving the column makes pairs of one colour, and adding the row moves the sequence
            // on by one for each row. Row 0 starts blue, blue, green, green; row 1 starts green,
            // green, red, red.
            const char* c = kColours[static_cast<std::size_t>((col / 2 + row) % 6)];
            ball(world, std::string("ball_") + c, cell(row, col), std::string("symbol_") + c);
        }
    // The 11 entries fill row 6 exactly, an even row with room for 11. The loop below uses that
    // number as a literal, so the list and the loop must change together.
    const char* specials[] = {"ball_random",    "ball_unbreakable", "ball_breakable_1", "ball_breakable_2",
                              "ball_lightning", "ball_cloud",       "powerup_fire",     "powerup_grow",
                              "powerup_water",  "powerup_triple",   "ball_center"};
    for (int col = 0; col < 11; ++col) ball(world, specials[col], cell(6, col));
    // Animals are numbered from 1 while the colours are indexed from 0, hence the minus one.
    // Columns 2 to 7 are used, which leaves column 0 free for the target star placed further down.
    for (int animal = 1; animal <= 6; ++animal)
        animalBall(world, animal, kColours[static_cast<std::size_t>(animal - 1)], cell(7, animal + 1));
    // Only even columns are filled, so col / 2 runs from 0 to 5 and each colour appears once. The
    // gaps leave column 3 open for the ripple ring.
    for (int col = 0; col < 11; col += 2) {
        const char* c = kColours[static_cast<std::size_t>(col / 2)];
        ball(world, std::string("ball_") + c, cell(8, col), std::string("symbol_") + c);
    }
    sprite(world, "target_star", cell(7, 0), {0.6f, 0.6f}, engine::kLayerEffects);
    sprite(world, "ripple_ring", cell(8, 3), {1.0f, 1.0f}, engine::kLayerEffects);
}

void buildFrame(World& world) {
    sprite(world, "bg_1", {0, 0}, {7.68f, 13.66f}, engine::kLayerBackground);
    sprite(world, "wall_side", {-3.74f, 0.6f}, {0.22f, 10.5f}, engine::kLayerField);
    // Both walls use the same picture; the right one is mirrored so that the same side of the art
    // faces the field. The walls must keep opposite x values to stay symmetrical about the camera
    // centre.
    sprite(world, "wall_side", {3.74f, 0.6f}, {0.22f, 10.5f}, engine::kLayerField)
        ->getComponent<engine::SpriteRenderer>()
        ->setFlipX(true);
    sprite(world, "top_border", {0, 5.45f}, {7.7f, 0.36f}, engine::kLayerField);
    sprite(world, "game_over_line", {0, -2.3f}, {7.3f, 0.11f}, engine::kLayerField);
    sprite(world, "pot", {-2.75f, -6.15f}, {1.4f, 1.12f}, engine::kLayerField);
    sprite(world, "pot", {2.75f, -6.15f}, {1.4f, 1.12f}, engine::kLayerField);
}

void buildLauncher(World& world) {
    sprite(world, "launcher", {0, -5.0f}, {1.9f, 1.42f}, engine::kLayerField);
    // Shares its centre with the loaded ball created next. Order -1 in the balls layer keeps the
    // glow behind that ball, and its larger size, 1.05 against 0.66, lets it show around the edge.
    sprite(world, "aim_boost_effect", {0, -4.45f}, {1.05f, 1.05f}, engine::kLayerBalls, -1);
    ball(world, "ball_red", {0, -4.45f}, "symbol_red");
    ball(world, "ball_green", {-0.95f, -5.55f}, "symbol_green");
    sprite(world, "button_swap", {1.15f, -5.6f}, {0.7f, 0.7f}, engine::kLayerField, 1);

    GameObject* character = sprite(world, "character_idle", {-2.05f, -4.85f}, {1.25f, 1.67f}, engine::kLayerField, 2);
    auto* anim = character->addComponent<engine::Animator>();
    // No flag mapping is needed because the flag and the state have the same name: the animator
    // falls back to a state named like a flag that is on. The bob loops, so the character keeps
    // moving until the flag changes.
    anim->addState("Idle", engine::clips::bob(0.06f, 1.6f));
    anim->setBool("Idle", true);
    sprite(world, "character_throw", {2.3f, -4.85f}, {1.25f, 1.67f}, engine::kLayerField, 2);

    const char* lamps[] = {"lamp_fire", "lamp_grow", "lamp_water", "lamp_triple"};
    const float xs[] = {-3.2f, -2.55f, 2.55f, 3.2f};
    for (int i = 0; i < 4; ++i) {
        // Only the first lamp is shown lit. The glow has order 0 and the lamp order 1 in the same
        // layer, so the light stays behind the lamp whichever is created first.
        if (i == 0) sprite(world, "lamp_glow", {xs[i], -3.1f}, {1.0f, 1.0f}, engine::kLayerField, 0);
        sprite(world, lamps[i], {xs[i], -3.2f}, {0.6f, 0.75f}, engine::kLayerField, 1);
    }

    // The dotted aim line, bouncing off the right wall.
    GameObject* aim = world.createObject("AimLine");
    auto* line = aim->addComponent<engine::LineRenderer>();
    // Starts at the loaded ball's centre. The first leg goes 3.55 right and 3.55 up, the second
    // 2.35 left and 2.35 up, so both run at 45 degrees and the bounce looks like a true
    // reflection. Moving one point means working out the others again.
    line->setPositions({{0, -4.45f}, {3.55f, -0.9f}, {1.2f, 1.45f}});
    line->setDotArt("aim_dot");
    line->setDotSpacing(0.34f);
    line->setDotSize(0.2f);
    line->setScrollSpeed(1.0f);
    line->setSortingLayer(engine::kLayerEffects);
}

void buildEffects(World& world) {
    GameObject* chute = sprite(world, "parachute", {2.35f, -1.2f}, {0.9f, 1.125f}, engine::kLayerEffects, 0);
    // No flag is set on this animator, so the default state is what selectedLoop() picks. A clip
    // that plays once and does not hold its end is entered afresh each time it finishes, because
    // the default is chosen again.
    chute->addComponent<engine::Animator>()->addState("idle", engine::clips::wiggle(6.0f, 1.2f));
    chute->getComponent<engine::Animator>()->setDefaultState("idle");
    // A separate object and not a child of the parachute, so the wiggle above does not swing it.
    // Order 1 draws it in front of the parachute.
    sprite(world, "animal_3", {2.35f, -1.48f}, {0.5f, 0.5f}, engine::kLayerEffects, 1);

    sprite(world, "lightning_bolt", {-1.6f, 0.55f}, {0.3f, 1.2f}, engine::kLayerEffects);
    sprite(world, "leaf_column", {-3.1f, 0.8f}, {0.3f, 1.2f}, engine::kLayerEffects);
    sprite(world, "water_wave", {0.6f, 0.55f}, {2.2f, 0.28f}, engine::kLayerEffects);
    sprite(world, "flame_decoration", {-2.45f, 1.7f}, {0.34f, 0.5f}, engine::kLayerEffects);

    // The burst sits on a ball of row 4, while the other three particle systems share the x of a
    // still sprite placed above, so the moving and the still art of each effect can be seen
    // together.
    engine::ParticleSystem::makeBurst(world, cell(4, 5), Color::rgba(255, 90, 90));
    engine::ParticleSystem::makeFlames(world, {-2.45f, 1.4f}, 30.0f);
    engine::ParticleSystem::makeWater(world, {0.6f, 0.7f});
    engine::ParticleSystem::makeLeaves(world, {-3.1f, 1.4f});
}

engine::UiRect* rect(World& world, const std::string& name, GameObject* parent) {
    return engine::UiRect::create(world, name, parent);
}

// The text gets its own child rect that fills the parent, so the parent's size and place decide
// where it appears. Callers that need margins take the returned Text, fetch its UiRect and stretch
// it again, as the target count and the menu title do.
engine::Text* label(World& world, const std::string& name, GameObject* parent, const std::string& text, float size,
                    Color colour = engine::kWhite) {
    auto* t = rect(world, name, parent)->stretch().gameObject().addComponent<engine::Text>(text, size, colour);
    t->setBold(true);
    t->setEffect(engine::Text::Effect::Outline, Color::rgba(40, 20, 80, 220), 3);
    return t;
}

GameObject* roundButton(World& world, const std::string& name, GameObject* parent, const std::string& icon,
                        Vec2 anchor, Vec2 offset, float size = 128) {
    engine::UiRect* r = rect(world, name, parent);
    r->anchored(anchor, {size, size}, offset);
    r->gameObject().addComponent<engine::Image>("button_round");
    r->gameObject().addComponent<engine::Button>();
    // The inset is 14% of the button's size, so the icon keeps its proportion at any size: 17.92
    // at the default 128 and 15.12 at 108.
    rect(world, "Icon", &r->gameObject())->stretch(size * 0.14f).gameObject().addComponent<engine::Image>(icon);
    return &r->gameObject();
}

GameObject* progressBar(World& world, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 offset, float value) {
    engine::UiRect* bar = rect(world, "ProgressBar", parent);
    bar->anchored(anchor, size, offset);
    bar->gameObject().addComponent<engine::Image>("bar_bg");
    auto* slider = bar->gameObject().addComponent<engine::Slider>();
    // The slider is used purely as a display here: it sizes the fill from the value and takes no
    // input. The volume slider in buildIconGrid() leaves input on.
    slider->setInteractable(false);
    slider->setFill(rect(world, "Fill", &bar->gameObject())->stretch().gameObject().addComponent<engine::Image>("bar_fill"));
    slider->setValue(value);
    // Fractions of the bar's width, used as anchors, so the stars keep their place relative to the
    // fill at any bar width. At a value of 0.55 the fill has passed the first mark and not the
    // second. The star size follows the bar's height: 46 gives 59.8.
    const float marks[] = {0.33f, 0.66f, 0.95f};
    for (int i = 0; i < 3; ++i)
        rect(world, "Star" + std::to_string(i + 1), &bar->gameObject())
            ->anchored({marks[i], 0.5f}, {size.y * 1.3f, size.y * 1.3f})
            .gameObject()
            .addComponent<engine::Image>("bar_star_mark");
    return &bar->gameObject();
}

void buildHud(World& world) {
    engine::Canvas* canvas = engine::Canvas::create(world);
    GameObject* c = &canvas->gameObject();
    engine::UiRect* top = rect(world, "TopBar", c);
    top->topBand(250);
    top->gameObject().addComponent<engine::Image>("", Color{0.16f, 0.08f, 0.36f, 0.6f});
    GameObject* bar = &top->gameObject();
    roundButton(world, "Pause", bar, "icon_pause", {0, 0.5f}, {30, 0}, 140);

    engine::UiRect* level = rect(world, "Level", bar);
    // The level, the progress bar and the score share the x offset 190 and the width 330, so they
    // line up in one column. They are anchored to the top, middle and bottom of the bar in turn;
    // shifting the column means changing all three.
    level->anchored({0, 1}, {330, 64}, {190, -22});
    label(world, "Text", &level->gameObject(), "Level 7", 46);
    progressBar(world, bar, {0, 0.5f}, {330, 46}, {190, -4}, 0.55f);
    engine::UiRect* score = rect(world, "Score", bar);
    score->anchored({0, 0}, {330, 60}, {190, 30});
    label(world, "Text", &score->gameObject(), "Score 1,240", 40);

    engine::UiRect* moves = rect(world, "Moves", bar);
    moves->anchored({0.5f, 0.5f}, {180, 180}, {100, 14});
    moves->gameObject().addComponent<engine::Image>("button_round");
    label(world, "Value", &moves->gameObject(), "25", 76);
    engine::UiRect* movesCaption = rect(world, "MovesCaption", bar);
    movesCaption->anchored({0.5f, 0}, {200, 40}, {100, 12});
    label(world, "Text", &movesCaption->gameObject(), "MOVES", 30);

    engine::UiRect* target = rect(world, "Target", bar);
    target->anchored({1, 0.5f}, {280, 140}, {-20, 0});
    rect(world, "Icon", &target->gameObject())
        ->anchored({0, 0.5f}, {130, 130}, {65, 0})
        .gameObject()
        .addComponent<engine::Image>("animal_2");
    // label() has already stretched the text over the whole target box. This second stretch
    // replaces that with an inset of 130, the icon's width, so that the number is centred in the
    // space beside the icon.
    label(world, "Count", &target->gameObject(), "3/6", 60)->gameObject().getComponent<engine::UiRect>()->stretch(130, 0, 0, 0);

    // Parented to the canvas instead of the top bar, so its anchor is the middle of the screen.
    engine::UiRect* perfect = rect(world, "Perfect", c);
    perfect->anchored({0.5f, 0.5f}, {180, 180}, {-220, -170});
    perfect->gameObject().addComponent<engine::Image>("icon_perfect");
}

void buildMenuPanel(World& world, GameObject* c) {
    rect(world, "Dimmer", c)->stretch().gameObject().addComponent<engine::Image>("", Color{0.04f, 0.02f, 0.12f, 0.5f});
    engine::UiRect* panel = rect(world, "MenuPlay", c);
    panel->centered({880, 860}, {0, 430});
    panel->gameObject().addComponent<engine::Image>("panel");
    GameObject* p = &panel->gameObject();

    engine::UiRect* header = rect(world, "Header", p);
    header->anchored({0.5f, 1}, {720, 180}, {0, 80});
    header->setPivot({0.5f, 1});
    header->gameObject().addComponent<engine::Image>("panel_header")->setPreserveAspect(true);
    label(world, "Title", &header->gameObject(), "Level 12", 66)->gameObject().getComponent<engine::UiRect>()->stretch(80, 34, 80, 56);

    for (int i = 0; i < 3; ++i) {
        // The middle star is larger, 200 against 160, and sits 40 higher at -170, which gives the
        // row its arch. The x offsets come out as -210, 0 and 210.
        const float size = i == 1 ? 200.0f : 160.0f;
        rect(world, "Star" + std::to_string(i + 1), p)
            ->anchored({0.5f, 1}, {size, size}, {static_cast<float>(i - 1) * 210, -210 + (i == 1 ? 40.0f : 0.0f)})
            .gameObject()
            .addComponent<engine::Image>(i < 2 ? "star_full" : "star_empty");
    }
    engine::UiRect* goal = rect(world, "Goal", p);
    goal->anchored({0.5f, 1}, {700, 60}, {0, -370});
    // Built without label() because dark text on the light panel takes no outline.
    goal->gameObject().addComponent<engine::Text>("Rescue 6 pets in 30 moves", 42, Color::rgba(92, 56, 140))->setBold(true);
    progressBar(world, p, {0.5f, 1}, {700, 60}, {0, -440}, 0.6f);

    // The three boosts offered before a level, with their prices.
    const char* boosts[] = {"icon_aim", "icon_colorball", "icon_switch"};
    for (int i = 0; i < 3; ++i) {
        // The price tag hangs under the button it belongs to and follows it when the button moves.
        // Prices are made from the index: 10, 20 and 30.
        GameObject* b = roundButton(world, std::string("Boost") + std::to_string(i + 1), p, boosts[i], {0.5f, 1},
                                    {static_cast<float>(i - 1) * 220, -520}, 130);
        engine::UiRect* price = rect(world, "Price", b);
        price->anchored({0.5f, 0}, {150, 50}, {0, -30});
        price->gameObject().addComponent<engine::Image>("button_yellow");
        auto* t = rect(world, "Text", &price->gameObject())->stretch().gameObject().addComponent<engine::Text>(
            std::to_string(10 * (i + 1)), 34, Color::rgba(110, 60, 0));
        t->setBold(true);
    }
    // Captures the world and the panel by reference, which is fine because it is only called
    // inside this function. The two calls place buttons 360 wide with centres 390 apart, leaving a
    // gap of 30.
    auto wide = [&](const std::string& name, const char* art, const char* icon, const std::string& text, Vec2 at) {
        engine::UiRect* r = rect(world, name, p);
        r->anchored({0.5f, 0}, {360, 120}, at);
        r->gameObject().addComponent<engine::Image>(art);
        r->gameObject().addComponent<engine::Button>();
        rect(world, "Icon", &r->gameObject())->anchored({0, 0.5f}, {84, 84}, {30, 4}).gameObject().addComponent<engine::Image>(icon);
        engine::UiRect* lr = rect(world, "Label", &r->gameObject());
        lr->stretch(110, 10, 20, 18);
        auto* lt = lr->gameObject().addComponent<engine::Text>(text, 52);
        lt->setBold(true);
        lt->setEffect(engine::Text::Effect::Shadow, Color{0, 0, 0, 0.45f}, 3);
    };
    wide("GoToMap", "button_blue", "icon_map", "Map", {-195, 30});
    wide("Play", "button_green", "icon_play", "Play", {195, 30});
    engine::UiRect* close = rect(world, "CloseMenu", p);
    close->anchored({1, 1}, {130, 130}, {-22, -22});
    close->gameObject().addComponent<engine::Image>("button_close");
    close->gameObject().addComponent<engine::Button>();
}

void buildIconGrid(World& world, GameObject* c) {
    const char* icons[] = {"icon_sound_on", "icon_sound_off", "icon_music_on", "icon_music_off", "icon_pause",
                           "icon_play",     "icon_settings",  "icon_back",     "icon_restart",   "icon_map",
                           "icon_close",    "icon_plus",      "icon_video",    "icon_symbols",   "icon_fullscreen",
                           "icon_aim",      "icon_colorball", "icon_switch",   "icon_moreballs", "icon_moves",
                           "icon_target",   "icon_facebook_generic"};
    constexpr int kPerRow = 8;
    // The count follows the array, while the rows wrap at kPerRow. Icon 10 lands in column 2 of
    // row 1, at x = -195 and y = -1100. The 22 icons make rows of 8, 8 and 6.
    for (int i = 0; i < static_cast<int>(std::size(icons)); ++i) {
        const float x = -455.0f + 130.0f * static_cast<float>(i % kPerRow);
        const float y = -980.0f - 120.0f * static_cast<float>(i / kPerRow);
        roundButton(world, icons[i], c, icons[i], {0.5f, 1}, {x, y}, 108);
    }
    // Greyed, to show a button that cannot be pressed.
    GameObject* off = roundButton(world, "Disabled", c, "icon_plus", {0.5f, 1}, {-455.0f + 130 * 6, -1220}, 108);
    off->getComponent<engine::Button>()->setInteractable(false);

    const char* tokens[] = {"star_full", "star_empty", "heart", "gem", "coin", "lock"};
    // From here on pieces are anchored to the bottom of the canvas, while the icon grid hangs from
    // the top. The space between the two groups therefore depends on the canvas height.
    for (int i = 0; i < 6; ++i)
        rect(world, tokens[i], c)
            ->anchored({0.5f, 0}, {100, 100}, {-455.0f + 130.0f * static_cast<float>(i), 470})
            .gameObject()
            .addComponent<engine::Image>(tokens[i]);
    const char* buttons[] = {"button_green", "button_blue", "button_red", "button_yellow"};
    for (int i = 0; i < 4; ++i)
        rect(world, buttons[i], c)
            ->anchored({0.5f, 0}, {220, 70}, {-390.0f + 260.0f * static_cast<float>(i), 380})
            .gameObject()
            .addComponent<engine::Image>(buttons[i]);

    engine::UiRect* volume = rect(world, "Volume", c);
    volume->anchored({0.5f, 0}, {640, 46}, {-150, 30});
    volume->gameObject().addComponent<engine::Image>("bar_bg");
    auto* slider = volume->gameObject().addComponent<engine::Slider>();
    auto* fill = rect(world, "Fill", &volume->gameObject())->stretch().gameObject().addComponent<engine::Image>("bar_fill");
    fill->setColor(Color::rgba(150, 200, 255));
    slider->setFill(fill);
    engine::UiRect* knob = rect(world, "Handle", &volume->gameObject());
    // Only the size is given; the knob's position is left to the slider it is handed to below.
    knob->setSizeDelta({84, 84});
    knob->gameObject().addComponent<engine::Image>("button_round");
    slider->setHandle(knob);
    slider->setValue(0.7f);

    engine::UiRect* lamp = rect(world, "LampFill", c);
    lamp->anchored({0.5f, 0}, {120, 120}, {390, 20});
    auto* radial = lamp->gameObject().addComponent<engine::Image>("lamp_glow");
    radial->setFillMethod(engine::FillMethod::Radial);
    radial->setFillAmount(0.65f);
}

// The map's pieces in a row: open, current (with the player's marker) and locked levels joined by
// path dots.
void buildMapPieces(World& world, GameObject* c) {
    const char* arts[] = {"map_level_open", "map_level_current", "map_level_locked"};
    for (int i = 0; i < 3; ++i) {
        const float x = -330.0f + 330.0f * static_cast<float>(i);
        rect(world, arts[i], c)->anchored({0.5f, 0}, {120, 120}, {x, 150}).gameObject().addComponent<engine::Image>(arts[i]);
        if (i < 2)
            for (int d = 1; d <= 3; ++d)
                rect(world, "Dot", c)
                    ->anchored({0.5f, 0}, {26, 26}, {x + 82.0f * static_cast<float>(d), 197})
                    .gameObject()
                    .addComponent<engine::Image>("map_path_dot");
    }
    rect(world, "LockIcon", c)->anchored({0.5f, 0}, {60, 60}, {330, 180}).gameObject().addComponent<engine::Image>("lock");
    rect(world, "Marker", c)->anchored({0.5f, 0}, {90, 112}, {0, 255}).gameObject().addComponent<engine::Image>("map_marker");
}

// The camera belongs to the engine and not to the world being built, so each scene sets both
// values itself instead of relying on what was there before.
void setCamera(World& world) {
    auto& camera = world.engine().camera();
    camera.center = {0, 0};
    camera.halfHeight = kCameraHalfHeight;
}

}  // namespace

void buildShowcase(World& world) {
    setCamera(world);
    world.createObject(std::string(flow::MusicPlayer::kObjectName))->addComponent<flow::MusicPlayer>();
    buildFrame(world);
    buildField(world);
    buildLauncher(world);
    buildEffects(world);
    buildHud(world);
}

void buildShowcaseMenu(World& world) {
    setCamera(world);
    sprite(world, "bg_4", {0, 0}, {7.68f, 13.66f}, engine::kLayerBackground);
    // One canvas is shared by all three builders, so their offsets refer to the same area and have
    // to be kept from colliding by hand.
    engine::Canvas* canvas = engine::Canvas::create(world);
    buildMapPieces(world, &canvas->gameObject());
    buildMenuPanel(world, &canvas->gameObject());
    buildIconGrid(world, &canvas->gameObject());
}

}  // namespace content
