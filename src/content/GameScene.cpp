/*
 * Builds the level scene in code and answers questions about it while it runs. buildGameScene sets
 * the camera and physics layers, registers the templates, then creates the state objects, field,
 * launcher, head-up display and menus in an order that matters, since objects start in the order
 * they are created. The build functions share one mainscript, whose handles they fill as they go,
 * and a few objects are found again by name. The remaining functions only read the live scene: the
 * snapshot fields describe it, and the aim and key functions tell the input code where the
 * launcher is, which angles it may use and who owns the keys.
 */
#include "content/GameScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "ads/AdScreen.h"
#include "content/GameHud.h"
#include "content/FieldFrame.h"
#include "content/GameLayout.h"
#include "content/Lamps.h"
#include "content/Menus.h"
#include "content/PlayKeys.h"
#include "engine/Animator.h"
#include "engine/Canvas.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/PreferenceStore.h"
#include "engine/Slider.h"
#include "engine/Snapshot.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "engine/World.h"
#include "engine/Physics.h"
#include "field/Ball.h"
#include "field/ButtonMy.h"
#include "field/Counter.h"
#include "field/Cub.h"
#include "field/Perfect.h"
#include "field/ProgressBarScript.h"
#include "field/RemainLine.h"
#include "field/TargetIcon.h"
#include "engine/LineRenderer.h"
#include "field/DrawLine.h"
#include "field/LevelData.h"
#include "field/LevelSessionHolder.h"
#include "field/SmoothMove.h"
#include "field/Square.h"
#include "field/creatorBall.h"
#include "field/Pot.h"
#include "field/mainscript.h"
#include "engine/Button.h"
#include "flow/AnimationManager.h"
#include "flow/CharAnim.h"
#include "flow/GameEvent.h"
#include "flow/MenuManager.h"
#include "flow/MusicPlayer.h"
#include "flow/PreTutorial.h"
#include "flow/Tutorial.h"
#include "util/Background.h"
#include "util/CameraSize.h"
#include "util/ScreenSnapshot.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;

namespace {

// In a 9:16 view this gives a width of 2 * 6.83 * 9 / 16 = 7.68. The column centres span 7.03 of
// that, which leaves about 0.33 on each side for the outer halves of the balls.
constexpr float kCameraHalfHeight = 6.83f;  // a 9:16 screen shows the 11 columns edge to edge
// The grid origin: cell (0, 0). Columns are centred on x 0 (even rows span -3.515..3.185, odd rows
// -3.185..3.515); row 0 sits just under the head-up display.
constexpr Vec3 kCreatorPosition{-3.515f, 4.7f, 0};
constexpr float kTopBorderY = GameLayout::kFieldTopWorld;  // above 5.0 at rest: the first scroll counts the field's balls
// Places the drawn line only. launcherAimAngles has its own height for the fire line, so moving
// this doesn't change the allowed angles.
constexpr float kGameOverLineY = -2.3f;
constexpr Vec3 kCatapult{0, -4.45f, 0};
// kFirst also places the wheel and kSecond the tap target that swaps the balls, so moving a cell
// here moves what belongs to it.
constexpr Vec3 kFirst{-0.95f, -5.55f, 0};
constexpr Vec3 kSecond{-1.75f, -5.85f, 0};
// Where the target stars fly: the goal counter of the head-up display.
constexpr Vec3 kTargetStarGoal{2.9f, 6.1f, 0};
// Just under the head-up band (230 of 1920 reference units).
constexpr float kRemainLineY = 5.17f;
// The alpha has to stay above 0: HudLayout takes a stored colour with alpha 0 to mean that the
// band's colour hasn't been read yet, and would read it again after a wide layout had painted the
// band white.
constexpr Color kHudColor{0.16f, 0.08f, 0.36f, 0.94f};

// `at` is a world position even with a parent: the wall art and the wheel are given the same point
// as the object they hang from.
GameObject* sprite(World& world, const std::string& name, const std::string& art, Vec3 at, Vec2 size, int layer,
                   int order = 0, GameObject* parent = nullptr) {
    GameObject* o = world.createObject(name, parent);
    o->setPosition(at);
    auto* s = o->addComponent<engine::SpriteRenderer>(art, size);
    s->setSortingLayer(layer);
    s->setSortingOrder(order);
    return o;
}

engine::UiRect* rect(World& world, const std::string& name, GameObject* parent) {
    return engine::UiRect::create(world, name, parent);
}

// The text's rect fills its parent, so the parent decides its size and place. Callers that need a
// margin stretch the same rect again with insets, given as left, top, right, bottom.
engine::Text* label(World& world, const std::string& name, GameObject* parent, const std::string& text, float size) {
    auto* t = rect(world, name, parent)->stretch().gameObject().addComponent<engine::Text>(text, size);
    t->setBold(true);
    t->setEffect(engine::Text::Effect::Outline, Color::rgba(40, 20, 80, 220), 3);
    return t;
}

// ---- templates -------------------------------------------------------------------------------

GameObject* targetStar(World& world) {
    GameObject* root = world.createObject("TargetStar");
    GameObject* star = world.createObject("Star", root);
    auto* s = star->addComponent<engine::SpriteRenderer>("target_star", Vec2{0.56f, 0.56f});
    s->setSortingLayer(engine::kLayerBalls);
    s->setSortingOrder(5);
    star->addComponent<field::SmoothMove>()->targetPos = kTargetStarGoal;
    return root;
}

// ---- scene parts -----------------------------------------------------------------------------

void buildField(World& world) {
    // Larger than the 9:16 view, so that taller and wider screens are covered too; the picture
    // changes every twenty levels.
    GameObject* background = sprite(world, "Background", "bg_1", {0, 0, 0}, {9.6f, 17.07f}, engine::kLayerBackground);
    background->addComponent<util::Background>(std::vector<std::string>{"bg_1", "bg_2", "bg_3", "bg_4"});

    // buildGameScene finds "-Ball", "TopBorder" and "Creator" by name and uses the creator at
    // once, and the "balls" snapshot field lists the children of "-Ball". A rename here has to be
    // made there too.
    GameObject* meshes = world.createObject("-Meshes");
    world.createObject("-Ball", meshes);
    GameObject* top = sprite(world, "TopBorder", "top_border", {0, kTopBorderY, 0}, {7.7f, 0.36f}, engine::kLayerField, 0,
                             meshes);
    top->addComponent<engine::BoxCollider>(Vec2{7.7f, 0.36f})->setTrigger(true);
    top->setLayer(field::DrawLine::kBorderLayer);

    GameObject* creator = world.createObject("Creator");
    creator->setPosition(kCreatorPosition);
    creator->addComponent<field::creatorBall>();

    // Side walls, just outside the outermost balls; the aim line and the shots bounce off them.
    // Their art is a child that the frame stretches from the top border to the view's bottom.
    auto* frame = background->addComponent<FieldFrame>();
    // FieldFrame takes the sprite's size in its start() as the smallest one allowed, so 9.6 x
    // 17.07 matters beyond this line. A 9:16 view needs only 7.68 / 9.6 = 0.8 of it and the
    // picture stays as built; a 16:9 view is 24.28 wide and grows it 2.53 times.
    frame->background = background->getComponent<engine::SpriteRenderer>();
    // In a 9:16 view the art then runs from 5.2 down to -6.83 - 0.1 = -6.93, a height of 12.13.
    frame->wallTop = kTopBorderY;
    // Each wall is 0.22 wide, so it covers 3.82 to 4.04 from the middle. The outer edge is
    // GameLayout::kFieldHalfWidthWorld, from which the side panels are placed, so the two have to
    // change together.
    for (float x : {-3.93f, 3.93f}) {
        GameObject* wall = world.createObject(x < 0 ? "LeftWall" : "RightWall");
        wall->setPosition({x, 0.2f, 0});
        wall->setLayer(field::DrawLine::kBorderLayer);
        // The collider covers y -6.3 to 6.7 and keeps that size. The picture needs an object of
        // its own because FieldFrame moves it as well as resizing it, and moving the wall itself
        // would take the collider along.
        wall->addComponent<engine::BoxCollider>(Vec2{0.22f, 13.0f})->setTrigger(true);
        GameObject* art = sprite(world, "Art", "wall_side", {x, 0.2f, 0}, {0.22f, 13.0f}, engine::kLayerField, 0, wall);
        auto* picture = art->getComponent<engine::SpriteRenderer>();
        picture->setFlipX(x > 0);
        (x < 0 ? frame->leftWall : frame->rightWall) = picture;
    }
    sprite(world, "GameOverLine", "game_over_line", {0, kGameOverLineY, 0}, {7.3f, 0.11f}, engine::kLayerField);

    // The catchers: balls that fall into them score.
    for (float x : {-2.75f, 2.75f}) {
        // The left pot's edge overlaps the character, whose order is 2; order 3 draws the pot in
        // front.
        GameObject* pot = sprite(world, "Pot", "pot", {x, -6.15f, 0}, {1.4f, 1.12f}, engine::kLayerField, 3);
        pot->addComponent<engine::BoxCollider>(Vec2{1.2f, 0.6f})->setTrigger(true);
        pot->addComponent<field::Pot>();
    }
}

// Creates the three cells and links them twice: the catapult's Square learns its two waiting cells
// and the aim effect, while mainscript gets all three cells. Both sets of handles have to name the
// same objects, or the field logic and the launcher would work on different cells.
void buildLauncher(World& world, field::mainscript& ms) {
    sprite(world, "Launcher", "launcher", {0, -5.0f, 0}, {1.9f, 1.42f}, engine::kLayerField);
    auto cell = [&](const char* name, Vec3 at) {
        GameObject* o = world.createObject(name);
        o->setPosition(at);
        o->addComponent<field::Square>();
        return o;
    };
    GameObject* catapult = cell("boxCatapult", kCatapult);
    // The wheel created below has to stay this cell's first child, because the "launcher" snapshot
    // field reads it with child(0).
    GameObject* first = cell("boxFirst", kFirst);
    GameObject* second = cell("boxSecond", kSecond);
    // The wheel under the third waiting ball, shown once the extra-ball boost fills that cell.
    sprite(world, "Wheel", "launcher_wheel", kFirst, {0.9f, 0.9f}, engine::kLayerField, 1, first)->setActive(false);
    // Order -1 keeps the glow behind whatever the balls' layer draws at order 0 or above. It
    // starts inactive, and the snapshot reports its active flag as "aimBoostEffect".
    GameObject* aim = sprite(world, "aim_boost_effect", "aim_boost_effect", kCatapult, {1.05f, 1.05f},
                             engine::kLayerBalls, -1, catapult);
    aim->setActive(false);
    auto* sq = catapult->getComponent<field::Square>();
    sq->boxFirst = first;
    sq->boxSecond = second;
    sq->aim_boost_effect = aim;
    ms.boxCatapult = catapult;
    ms.boxFirst = first;
    ms.boxSecond = second;

    // Tapping the next ball swaps it with the catapult ball.
    GameObject* change = world.createObject("Change");
    change->setPosition(kSecond);
    change->addComponent<field::ButtonMy>();

    world.createObject("AimLine")->addComponent<field::DrawLine>();
    buildLamps(world);

    GameObject* character = sprite(world, "Character", "character_idle", {-2.05f, -4.85f, 0}, {1.25f, 1.67f},
                                   engine::kLayerField, 2);
    // The states and the "Idle" flag are set before CharAnim is attached, so it finds a complete
    // animator from the beginning.
    auto* anim = character->addComponent<engine::Animator>();
    anim->addState("Idle", engine::clips::bob(0.06f, 1.6f));
    anim->addState("Throw", engine::clips::squash(0.08f, 0.3f));
    anim->addState("Lose", engine::clips::droop(12.0f, 0.12f, 0.6f));
    anim->addState("Win", engine::clips::jump(0.5f, 0.7f));
    anim->setBool("Idle", true);
    character->addComponent<flow::CharAnim>();
}

// Returns its argument so that a panel can be hidden and stored in one expression.
GameObject* hidden(GameObject* o) {
    o->setActive(false);
    return o;
}

// A big banner across the middle of the screen ("LevelCleared", "OutOfMoves") that pops in when
// shown; it lets the pointer through.
GameObject* banner(World& world, GameObject* canvas, const std::string& name, const std::string& text) {
    // The motion sits on the root and the art on a child window. The root is hidden last, once
    // everything is attached. buildHud keeps no pointer to the result, so the object's name is how
    // it can be found later.
    engine::UiRect* r = rect(world, name, canvas);
    r->centered({980, 300}, {0, 200});
    engine::UiRect* w = rect(world, "Window", &r->gameObject());
    w->stretch();
    auto* art = w->gameObject().addComponent<engine::Image>("panel_header");
    art->setPreserveAspect(true);
    art->setRaycastTarget(false);
    // The bottom inset of 90 against 50 at the top lifts the middle of the text area by (90 - 50)
    // / 2 = 20 units.
    label(world, "Text", &w->gameObject(), text, 84)->gameObject().getComponent<engine::UiRect>()->stretch(60, 50, 60, 90);
    auto* motion = r->gameObject().addComponent<flow::AnimationManager>();
    motion->PlayOnShow = false;
    return hidden(&r->gameObject());
}

// Builds the portrait display and gives HudLayout a second place for each movable element. Every
// element is anchored before it is added, because add() records the place it has at that moment as
// the portrait one; in the other order a return from a wide layout would restore a wrong place.
void buildHud(World& world, field::mainscript& ms) {
    engine::Canvas* canvas = engine::Canvas::create(world);
    GameObject* c = &canvas->gameObject();
    auto* hud = c->addComponent<GameHud>();
    auto* layout = c->addComponent<HudLayout>();

    // The band behind the display; the display's elements sit in two containers over it (a
    // portrait screen) or in two side panels beside the field (a wide one), see HudLayout.
    engine::UiRect* top = rect(world, "TopBar", c);
    top->topBand(GameLayout::kBandHeight);
    top->gameObject().addComponent<engine::Image>("", kHudColor);
    layout->band = top;
    // Both containers begin as the full band, one over the other, and are told apart by the
    // anchors of their contents. Their panel art stays disabled until HudLayout finds the screen
    // wide and narrows them to side panels.
    auto container = [&](const char* name, const char* panelArt) {
        engine::UiRect* r = rect(world, name, c);
        r->topBand(GameLayout::kBandHeight);
        r->gameObject().addComponent<engine::Image>(panelArt)->setEnabled(false);
        return r;
    };
    engine::UiRect* leftBox = container("HudLeft", "hud/side_panel_left");
    engine::UiRect* rightBox = container("HudRight", "hud/side_panel_right");
    layout->left = leftBox;
    layout->right = rightBox;
    GameObject* bar = &leftBox->gameObject();

    // The level number after its caption.
    engine::UiRect* levelBox = rect(world, "LevelBox", bar);
    // In a wide layout HudLayout turns the band offset into one from the left panel. With a canvas
    // 1920 units high the panel's centre is at about -876, so (-20, -80) becomes (856, -20) and
    // the box lands over the field although it remains a child of the left container.
    levelBox->anchored({0, 1}, {360, 64}, {40, -18});
    // On a wide screen the level's title stands in the band over the field.
    layout->addToBand(levelBox, {0.5f, 1}, {360, 64}, {-20, -80});
    engine::UiRect* caption = rect(world, "LevelCaption", &levelBox->gameObject());
    caption->anchored({0, 0.5f}, {190, 64}, {0, 0});
    label(world, "Text", &caption->gameObject(), "Level", 46)->setAlignment(engine::TextAlign::Right);
    engine::Text* levelText = label(world, "Level", &levelBox->gameObject(), "", 46);
    // The number begins at 206, 16 units after the 190 wide caption. The caption is aligned right
    // and the number left, so the gap stays the same however many digits the level has.
    levelText->gameObject().getComponent<engine::UiRect>()->stretch(206, 0, 0, 0);
    levelText->setAlignment(engine::TextAlign::Left);
    levelText->gameObject().addComponent<field::Counter>();

    // The score bar: full at the three-star score, with the one- and two-star marks placed by the
    // bar once the level is read and the three-star mark at its end. The slider starts full: the
    // bar takes that value as its full width.
    engine::UiRect* progress = rect(world, "ProgressBar", bar);
    progress->anchored({0, 0.5f}, {360, 46}, {40, -6});
    layout->add(progress, {0.5f, 1}, {360, 46}, {0, -80});
    progress->gameObject().addComponent<engine::Image>("bar_bg");
    auto* slider = progress->gameObject().addComponent<engine::Slider>();
    // The slider only displays the score, so the player must not be able to drag it.
    slider->setInteractable(false);
    slider->setFill(rect(world, "Fill", &progress->gameObject())->stretch().gameObject().addComponent<engine::Image>("bar_fill"));
    slider->setValue(1);
    progress->gameObject().addComponent<field::ProgressBarScript>();
    // Each mark carries the star that lights up as its threshold is passed.
    for (int i = 0; i < 3; ++i) {
        engine::UiRect* markRect = rect(world, "Star" + std::to_string(i + 1), &progress->gameObject());
        const Vec2 point{i == 2 ? 1.0f : 0.5f, 0.5f};
        markRect->setAnchors(point, point).setPivot({0.5f, 0.5f}).setSizeDelta({58, 58});
        GameObject* mark = &markRect->gameObject();
        mark->addComponent<engine::Image>("bar_star_mark");
        GameObject* earned = &rect(world, "Earned", mark)->centered({66, 66}).gameObject();
        earned->addComponent<engine::Image>("star_full");
        earned->setActive(false);
        // Index 0 to 2 stands for "Star1" to "Star3". What is stored is the lit star inside the
        // mark, so activating it leaves the empty mark in place behind it.
        ms.starsObject[static_cast<std::size_t>(i)] = earned;
    }

    engine::UiRect* scoreBox = rect(world, "ScoreBox", bar);
    scoreBox->anchored({0, 0}, {360, 60}, {40, 22});
    // In the side panel these offsets count down from its top: the bar takes 80 to 126, the score
    // 150 to 210, the moves badge 240 to 440 and its caption 450 to 490. The panel is 540 high, so
    // a taller element has to push the ones below it.
    layout->add(scoreBox, {0.5f, 1}, {360, 60}, {0, -150});
    label(world, "Score", &scoreBox->gameObject(), "0", 44)->gameObject().addComponent<field::Counter>();

    engine::UiRect* movesBadge = rect(world, "MovesBadge", bar);
    movesBadge->anchored({0.5f, 0.5f}, {170, 170}, {40, 14});
    layout->add(movesBadge, {0.5f, 1}, {200, 200}, {0, -240});
    movesBadge->gameObject().addComponent<engine::Image>("button_round");
    engine::Text* movesText = label(world, "Moves", &movesBadge->gameObject(), "", 72);
    movesText->gameObject().addComponent<field::Counter>();
    // The alert pulse of the last few moves.
    movesText->gameObject().addComponent<engine::Animator>()->addState(field::Counter::kAlertState,
                                                                       engine::clips::pulse(1.22f, 0.6f));
    // The caption is a sibling of the badge and not its child, so each layout can place it
    // separately: low in the band on a portrait screen, under the larger badge in the side panel.
    engine::UiRect* movesCaption = rect(world, "MovesCaption", bar);
    movesCaption->anchored({0.5f, 0}, {160, 40}, {40, 8});
    layout->add(movesCaption, {0.5f, 1}, {160, 40}, {0, -450});
    label(world, "Text", &movesCaption->gameObject(), "MOVES", 30);

    // The goal: its icon (where rescued animals fly) and its count.
    engine::UiRect* targetBox = rect(world, "TargetBox", &rightBox->gameObject());
    targetBox->anchored({1, 0.5f}, {290, 140}, {-24, 0});
    // The box ends 190 units under the panel's top. HudLayout puts the pause button at 230, which
    // leaves 40 between them.
    layout->add(targetBox, {0.5f, 1}, {290, 140}, {-20, -50});
    GameObject* icon = &rect(world, "TargetIcon", &targetBox->gameObject())->anchored({0, 0.5f}, {120, 120}, {50, 0}).gameObject();
    icon->addComponent<engine::Image>("target_star")->setPreserveAspect(true);
    icon->addComponent<field::TargetIcon>();
    engine::Text* targetText = label(world, "Target", &targetBox->gameObject(), "", 58);
    targetText->gameObject().getComponent<engine::UiRect>()->stretch(120, 0, 0, 0);
    targetText->gameObject().addComponent<field::Counter>();
    // GameHud compares these with the level's loaded state on every update and corrects any
    // difference, so hiding one of them elsewhere lasts only until its next update.
    hud->levelOnly = {&levelBox->gameObject(), &scoreBox->gameObject(), &movesBadge->gameObject(),
                      &targetBox->gameObject()};

    // The "perfect" badge over the field, shown by big removals.
    // It is built hidden: it picks its picture each time it is shown.
    engine::UiRect* perfect = rect(world, "Perfect", c);
    perfect->centered({360, 360}, {0, 260});
    // Hiding has to stay ahead of adding Perfect: on an active object the component could be
    // enabled before its list of images is filled.
    ms.perfect = hidden(&perfect->gameObject());
    perfect->gameObject().addComponent<engine::Image>("hud/perfect_rosette")->setPreserveAspect(true);
    perfect->gameObject().addComponent<field::Perfect>()->images = {"hud/perfect_rosette", "hud/perfect_burst"};

    // A thin gold edge under the head-up band, across the whole field.
    GameObject* edge = world.createObject("RemainLine");
    // With a canvas 1920 units high the band ends at 6.83 - 230 * 13.66 / 1920 = 5.19, just above
    // this line. HudLayout takes y from this object when it sets the line's end points, so the
    // height is changed here.
    edge->setPosition({0, kRemainLineY, 0});
    auto* edgeLine = edge->addComponent<engine::LineRenderer>();
    edgeLine->setWidth(0.05f);
    edgeLine->setColor(Color::rgba(240, 196, 90, 230));
    edgeLine->setSortingLayer(engine::kLayerForeground);
    edge->addComponent<field::RemainLine>()->line = edgeLine;
    layout->edgeLine = edgeLine;

    banner(world, c, "LevelCleared", "Level cleared!");
    banner(world, c, "OutOfMoves", "Out of moves");

    // The pre-play banner: the level and its goal.
    engine::UiRect* pre = rect(world, "PreTutorial", c);
    pre->centered({900, 420}, {0, 120});
    pre->gameObject().addComponent<engine::Image>("panel");
    engine::UiRect* title = rect(world, "Title", &pre->gameObject());
    title->anchored({0.5f, 1}, {800, 140}, {0, -40});
    hud->bannerTitle = label(world, "Text", &title->gameObject(), "", 80);
    engine::UiRect* goal = rect(world, "Goal", &pre->gameObject());
    goal->anchored({0.5f, 0}, {740, 150}, {0, 56});
    auto* goalText = goal->gameObject().addComponent<engine::Text>("", 50, Color::rgba(92, 56, 140));
    goalText->setBold(true);
    goalText->setWrap(true);
    hud->bannerGoal = goalText;
    auto* preTutorial = pre->gameObject().addComponent<flow::PreTutorial>();
    // A tap on the banner ends it at once, as players of the genre expect.
    pre->gameObject().addComponent<engine::Button>()->onClick.addListener([preTutorial] { preTutorial->Stop(); },
                                                                          preTutorial);
    // GameHud::onStatus fills the title and the goal before it activates the banner, so the empty
    // texts built above don't show.
    hud->banner = hidden(&pre->gameObject());

    // Shown when the level file is missing or broken; the back key returns to the map.
    engine::UiRect* failed = rect(world, "LevelLoadFailed", c);
    failed->centered({900, 520});
    failed->gameObject().addComponent<engine::Image>("panel");
    engine::UiRect* msg = rect(world, "Message", &failed->gameObject());
    // The bottom inset of 220 keeps the message clear of the hint, which takes up 90 to 190 from
    // the panel's bottom.
    msg->stretch(70, 90, 70, 220);
    auto* msgText = msg->gameObject().addComponent<engine::Text>("This level could not be loaded", 62, Color::rgba(92, 56, 140));
    msgText->setBold(true);
    msgText->setWrap(true);
    engine::UiRect* hint = rect(world, "Hint", &failed->gameObject());
    hint->anchored({0.5f, 0}, {800, 100}, {0, 90});
    hint->gameObject().addComponent<engine::Text>("Press back to return to the map", 42, Color::rgba(120, 90, 160));
    hidden(&failed->gameObject());

    flow::Tutorial::createPanel(world, c);
}

}  // namespace

// Registers what is created by name during play. buildGameScene calls this before it makes any
// object, so the templates are there when the first component starts.
void registerGameTemplates(World& world) {
    world.registerTemplate("Prefabs/TargetStar", targetStar);
    world.registerTemplate(field::Cub::kTemplate, field::Cub::makeTemplate);
}

void buildGameScene(World& world) {
    // The camera belongs to the engine and not to the world, so without these lines the scene
    // would begin with whatever values another scene left there.
    auto& camera = world.engine().camera();
    camera.center = {0, 0};
    camera.halfHeight = kCameraHalfHeight;
    field::Ball::registerLayers(world.engine().physics());
    world.engine().physics().setLayerName(field::DrawLine::kBorderLayer, "Border");
    registerGameTemplates(world);

    // Creation order is start order: the state holder, the music (the profile sets its volume),
    // the controller (it sets WaitForPopup), then the builder (it may set PrePlayBanner at once).
    world.createObject("GameEvent")->addComponent<flow::GameEvent>();
    world.createObject(std::string(flow::MusicPlayer::kObjectName))->addComponent<flow::MusicPlayer>();
    GameObject* cameraObject = world.createObject("Main Camera");
    cameraObject->setTag("MainCamera");
    cameraObject->addComponent<util::CameraSize>();
    // The level in play: it lives, and goes, with the scene.
    cameraObject->addComponent<field::LevelSessionHolder>();
    // The rest of this function fills the component's handles to the field, the launcher and the
    // stars. Code that runs while it is being attached can't rely on them yet.
    auto* ms = cameraObject->addComponent<field::mainscript>();

    buildField(world);
    ms->TopBorder = world.find("TopBorder");
    ms->Balls = world.find("-Ball");
    ms->creatorBall = world.find("Creator")->getComponent<field::creatorBall>();
    buildLauncher(world, *ms);
    buildHud(world, *ms);
    // The menus are built on the canvas that buildHud creates, so this has to come after it; the
    // lookup result is dereferenced directly.
    buildMenus(world, *world.find("Canvas"), MenuScene::Game);
    world.createObject("PlayKeys")->addComponent<PlayKeys>();
}

// The fields are functions run when a snapshot is taken, and they hold `world` by reference, so
// the world has to outlive them. Returning nullopt means that the field doesn't apply now, while a
// JSON null inside a field means that the thing it describes is absent, such as a ball in an empty
// cell.
void addGameSnapshotFields(engine::Snapshot& snapshot, World& world) {
    util::addScreenSnapshotFields(snapshot, world);
    flow::Tutorial::addSnapshotField(snapshot);
    const auto inGame = [&world] { return world.sceneName() == "game" && field::mainscript::Instance(); };
    // Needs only the state holder, unlike the fields guarded by inGame, so it can answer without a
    // mainscript.
    snapshot.setField("state", [&world]() -> std::optional<engine::Json> {
        if (!flow::GameEvent::Instance()) return std::nullopt;
        return engine::Json(std::string(flow::gameStateName(flow::GameEvent::GameStatus())));
    });
    snapshot.setField("level", [inGame]() -> std::optional<engine::Json> {
        if (!inGame()) return std::nullopt;
        return engine::Json(field::mainscript::Instance()->currentLevel);
    });
    snapshot.setField("score", [inGame]() -> std::optional<engine::Json> {
        if (!inGame()) return std::nullopt;
        return engine::Json(field::mainscript::Score());
    });
    snapshot.setField("stars", [inGame]() -> std::optional<engine::Json> {
        if (!inGame()) return std::nullopt;
        return engine::Json(field::mainscript::Instance()->stars);
    });
    snapshot.setField("moves", [inGame]() -> std::optional<engine::Json> {
        if (!inGame()) return std::nullopt;
        return engine::number(field::LevelData::LimitAmount());
    });
    snapshot.setField("target", [inGame]() -> std::optional<engine::Json> {
        if (!inGame()) return std::nullopt;
        engine::Json t;
        t["type"] = std::string(field::targetTypeName(field::LevelData::GetTarget()));
        t["count"] = field::LevelData::GetTargetCount();
        t["total"] = field::LevelData::GetTotalTargetCount();
        return t;
    });
    snapshot.setField("launcher", [inGame]() -> std::optional<engine::Json> {
        if (!inGame()) return std::nullopt;
        const field::mainscript& ms = *field::mainscript::Instance();
        // A missing cell, a cell without a Square and an empty cell all give null, so the fields
        // below need only one test.
        auto held = [](const engine::Handle<GameObject>& cell) -> const field::Ball* {
            const auto* sq = cell ? cell->getComponent<field::Square>() : nullptr;
            return sq ? sq->Busy() : nullptr;
        };
        auto colour = [](const field::Ball* b) {
            return b ? engine::Json(std::string(field::colorName(b->color()))) : engine::Json(nullptr);
        };
        const field::Ball* catapult = held(ms.boxCatapult);
        engine::Json l;
        l["catapult"] = colour(catapult);
        l["second"] = colour(held(ms.boxSecond));
        l["first"] = colour(held(ms.boxFirst));
        l["catapultPowerUp"] = catapult ? engine::Json(std::string(field::powerupName(catapult->powerUp))) : engine::Json(nullptr);
        // A ball in the catapult isn't enough: its newBall flag has to be set as well.
        l["ready"] = catapult != nullptr && catapult->newBall;
        l["catapultColorBall"] = catapult != nullptr && catapult->colorBoost;
        const GameObject* wheel = ms.boxFirst ? ms.boxFirst->child(0) : nullptr;
        l["wheel"] = wheel != nullptr && wheel->activeSelf();
        const auto* cell = ms.boxCatapult ? ms.boxCatapult->getComponent<field::Square>() : nullptr;
        const GameObject* effect = cell ? cell->aim_boost_effect.get() : nullptr;
        l["aimBoostEffect"] = effect != nullptr && effect->activeSelf();
        return l;
    });
    snapshot.setField("aim", [inGame]() -> std::optional<engine::Json> {
        const field::DrawLine* line = field::DrawLine::Instance();
        if (!inGame() || !line) return std::nullopt;
        const field::mainscript& ms = *field::mainscript::Instance();
        auto point = [](Vec2 p) {
            engine::Json j;
            j["x"] = p.x;
            j["y"] = p.y;
            return j;
        };
        engine::Json a;
        a["shown"] = line->shown(0);
        a["addAngle"] = line->addAngle;
        a["w0"] = point(field::DrawLine::Instance()->waypoints[0]);
        a["w1"] = point(field::DrawLine::Instance()->waypoints[1]);
        a["w2"] = point(field::DrawLine::Instance()->waypoints[2]);
        a["bounce"] = point(line->reflectedDirection(0));
        // This direction comes from the two ends of the path and not from reflectedDirection(), so
        // "bounce" and "bounceShown" can be compared. A path from (3.8, 0) to (0.8, 4) differs by
        // (-3, 4), of length 5, and gives (-0.6, 0.8). Fewer than two points have no direction and
        // give null.
        const std::vector<Vec2> shownBounce = line->bouncePath(0);
        a["bounceShown"] = shownBounce.size() >= 2 ? point((shownBounce.back() - shownBounce.front()).normalized())
                                                   : engine::Json(nullptr);
        a["bounceDots"] = line->bounceDots(0);
        a["glow"] = line->dotsGlow();
        a["touchTheBorder"] = ms.touchTheBorder[0];
        a["ballOnLine"] = ms.BallOnLine[0] ? engine::Json(ms.BallOnLine[0]->gameObject().name()) : engine::Json(nullptr);
        // With no colliding point this reports (0, 0), which looks the same as a real point at the
        // origin.
        a["collidingPoint"] = point(ms.collidingPoints.empty() ? Vec2{} : ms.collidingPoints[0]);
        if (const field::Square* sq = ms.reverseMesh[0]) {
            engine::Json cell;
            cell["row"] = sq->row;
            cell["col"] = sq->col;
            a["reverseMesh"] = cell;
        } else {
            a["reverseMesh"] = nullptr;
        }
        return a;
    });
    snapshot.setField("balls", [inGame, &world]() -> std::optional<engine::Json> {
        if (!inGame()) return std::nullopt;
        engine::Json list = engine::Json::array();
        GameObject* container = world.find("-Ball");
        if (!container) return list;
        for (GameObject* o : container->children()) {
            auto* b = o->getComponent<field::Ball>();
            // Leaves out balls that are destroyed or falling and objects on another layer, so the
            // list holds the balls still in the field.
            if (!b || b->Destroyed() || b->falling || o->isDestroyed() || o->layer() != field::Ball::kBallLayer) continue;
            const field::Square* sq = b->square.get();
            engine::Json e;
            // A ball that has no square is still listed, with row and col -1; its x and y are
            // valid all the same.
            e["row"] = sq ? sq->row : -1;
            e["col"] = sq ? sq->col : -1;
            e["x"] = o->position().x;
            e["y"] = o->position().y;
            e["color"] = std::string(field::colorName(b->color()));
            e["type"] = b->ItemKind ? std::string(field::itemTypeName(b->ItemKind->itemType)) : std::string("unknown");
            e["powerUp"] = std::string(field::powerupName(b->powerUp));
            list.push_back(std::move(e));
        }
        return list;
    });
}

// Gives the catapult cell's centre, (0, -4.45) as built, whether or not a ball is in it.
std::optional<Vec2> launcherPivot(World& world) {
    if (world.sceneName() != "game" || !field::mainscript::Instance()) return std::nullopt;
    GameObject* catapult = field::mainscript::Instance()->boxCatapult.get();
    if (!catapult) return std::nullopt;
    return catapult->position().xy();
}

// Finds the lowest angle at which a point `reach` away from the pivot is still 0.3 above the fire
// line, and mirrors it for the other side. From a pivot at y -4.45 the point has to rise -2.2 +
// 4.45 = 2.25; with a reach of 4.5 the sine is 0.5, so the range is 30 to 150 degrees.
AimAngles launcherAimAngles(Vec2 pivot, float reach) {
    // The aim point (pivot + reach at the angle) stays a little above the fire line (the
    // controller's lowerLineAngle).
    constexpr float kFireLineY = -2.5f;
    constexpr float kMargin = 0.3f;
    const float rise = std::max(0.0f, kFireLineY + kMargin - pivot.y);
    // A reach shorter than the rise would put the sine above 1, where asin has no result. The cap
    // of 0.98 stops the minimum at about 78.5 degrees, so the range never becomes empty. A reach
    // of 0 or less skips the division and leaves the 5 degree floor below to decide.
    const float s = reach > 0 ? std::clamp(rise / reach, 0.0f, 0.98f) : 0.0f;
    const float min = std::asin(s) * 180.0f / 3.14159265f;
    // With a pivot above the fire line the computed minimum is 0; the floor of 5 degrees still
    // rules out level shots and gives 5 to 175.
    return {std::max(min, 5.0f), 180.0f - std::max(min, 5.0f)};
}

namespace {

// A panel other than the level's opening banner is showing (the banner may still be fading out
// once play has begun; it takes no keys), or an ad's card (a video a boost asked for in play).
bool panelShowing() {
    // The ad is tested before the menus, so its card counts even when there is no menu manager.
    if (const ads::AdScreen* ad = ads::AdScreen::Instance(); ad && !ad->showingFormat().empty()) return true;
    const flow::MenuManager* menus = flow::MenuManager::Instance();
    if (!menus) return false;
    // The opening banner is recognised by its object name. If there is none, any panel that is
    // showing counts.
    const engine::GameObject* opening = menus->PrePlayBanner.get();
    for (const std::string& panel : menus->showingPanels())
        if (!opening || panel != opening->name()) return true;
    return false;
}

// The state holder is part of the test, so keysAim reads the game status only once the holder
// exists.
bool inLevel(World& world) { return world.sceneName() == "game" && field::mainscript::Instance() && flow::GameEvent::Instance(); }

}  // namespace

// Never true together with keysNavigate, since this needs a level with no panel showing and the
// other needs the opposite. Both can be false: while the opening banner is up and the state isn't
// Playing yet, the keys neither aim nor navigate.
bool keysAim(World& world) {
    return inLevel(world) && flow::GameEvent::GameStatus() == flow::GameState::Playing && !panelShowing();
}

bool keysNavigate(World& world) { return !inLevel(world) || panelShowing(); }

}  // namespace content
