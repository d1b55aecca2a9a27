#include "content/MapScene.h"
#include "flow/Greetings.h"
#include "social/AvatarManager.h"
#include "social/PlayerAvatar.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "content/EditorScene.h"
#include "content/Menus.h"
#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/LineRenderer.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Snapshot.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "engine/World.h"
#include "flow/GameEvent.h"
#include "flow/MusicPlayer.h"
#include "map/LevelsMap.h"
#include "map/MapCamera.h"
#include "map/MapLevel.h"
#include "map/MapLevelNumber.h"
#include "map/Path.h"
#include "map/WaypointsMover.h"
#include "player/InitScript.h"
#include "player/PlayerProfile.h"
#include "player/LIFESAddCounter.h"
#include "player/SavedValues.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;

namespace {

// The view: as in the game scene, a 9:16 screen is 7.68 x 13.66 world units.
constexpr float kCameraHalfHeight = 6.83f;
constexpr Vec2 kTileSize{7.68f, 13.66f};
constexpr float kMapBottom = -kTileSize.y / 2;
// Level 1 sits low on the first screen; each next level one step higher.
constexpr float kFirstLevelY = -3.9f;
constexpr float kLevelStep = 3.3f;
// The castle at the end of the road stands on the hills of the top screen, its door this far
// under the map's top; the last level keeps some road below it.
constexpr float kGoalDoorBelowTop = 7.75f;
constexpr float kTopMargin = kGoalDoorBelowTop + 1.6f;
constexpr float kButtonSize = 1.2f;
constexpr float kWalkSpeed = 5.0f;  // world units a second
const char* const kTiles[] = {"map/bg_meadow", "map/bg_forest", "map/bg_peaks"};

// The road winds left and right of the middle.
Vec2 levelPosition(int number) {
    const float i = static_cast<float>(number - 1);
    return {2.05f * std::sin(0.95f * i + 0.35f), kFirstLevelY + kLevelStep * i};
}

float mapTop(int levelCount) {
    const float wanted = levelPosition(std::max(levelCount, 1)).y + kTopMargin;
    const float tiles = std::ceil((wanted - kMapBottom) / kTileSize.y);
    return kMapBottom + std::max(1.0f, tiles) * kTileSize.y;
}

GameObject* sprite(World& world, const std::string& name, const std::string& art, Vec3 at, Vec2 size, int layer,
                   int order = 0, GameObject* parent = nullptr) {
    GameObject* o = world.createObject(name, parent);
    if (parent) o->setLocalPosition(at);
    else o->setPosition(at);
    auto* s = o->addComponent<engine::SpriteRenderer>(art, size);
    s->setSortingLayer(layer);
    s->setSortingOrder(order);
    return o;
}

// Columns of background beside the map's own, for windows wider than a phone.
constexpr int kSideColumns = 2;
// The side columns' land: the same meadows and forest as the map, each tile with its pieces
// scattered afresh (tools/mapscenery), so that nothing beside the map repeats or mirrors it. The
// peaks of the last screen continue as their mirror image.
constexpr int kSideVariants = 4;
const char* const kSideTiles[2] = {"map/side_meadow", "map/side_forest"};

std::string sideTile(int kind, int col, int row) {
    if (kind >= 2) return kTiles[kind];
    const int column = col < 0 ? col + kSideColumns : col + kSideColumns - 1;  // 0 .. 2 * kSideColumns - 1
    const int variant = (column + row) % kSideVariants + 1;
    return kSideTiles[kind] + std::to_string(variant);
}

// A window wider than tall shows more of the road: the camera steps back to this half-height.
constexpr float kWideCameraHalfHeight = 8.6f;

class WideMapZoom : public engine::Component {
protected:
    void awake() override { update(); }
    void update() override {
        const Vec2 screen = engine::Canvas::screenSize();
        const bool wide = screen.x > screen.y;
        world().engine().camera().halfHeight = wide ? kWideCameraHalfHeight : kCameraHalfHeight;
    }
};

// Returns the side columns' tiles.
std::vector<engine::Handle<GameObject>> buildBackground(World& world, float top) {
    std::vector<engine::Handle<GameObject>> sides;
    const int tiles = static_cast<int>(std::lround((top - kMapBottom) / kTileSize.y));
    for (int i = 0; i < tiles; ++i) {
        // Meadows low down, then forest; the peaks (sky at their top) only as the last screen.
        const int kind = i == tiles - 1 ? 2 : (i < (tiles - 1) / 2 ? 0 : 1);
        const float y = kMapBottom + kTileSize.y * (static_cast<float>(i) + 0.5f);
        for (int col = -kSideColumns; col <= kSideColumns; ++col) {
            const std::string name = col == 0 ? "Background" + std::to_string(i + 1)
                                              : "BackgroundSide" + std::to_string(i + 1) + "_" + std::to_string(col);
            // A hair of overlap keeps pixel rounding from opening seams between the tiles.
            GameObject* tile = sprite(world, name, col == 0 ? kTiles[kind] : sideTile(kind, col, i),
                                      {static_cast<float>(col) * kTileSize.x, y, 0}, kTileSize + Vec2{0.1f, 0.06f},
                                      engine::kLayerBackground, i);
            // The peaks' range continues as its mirror image, which meets it at the seam.
            if (kind == 2 && col % 2 != 0) tile->getComponent<engine::SpriteRenderer>()->setFlipX(true);
            if (col != 0) sides.emplace_back(tile);
        }
    }
    return sides;
}

// The map is one phone screen wide; a wider window sees the side columns, with the map kept in
// the middle: the camera's bounds grow sideways with the view. A view no wider than the map
// hides the side columns: they would show only as slivers under the middle column's overlap, yet
// each mirrored full-screen tile costs the software renderer a whole flipped copy.
class FitBoundsToView : public engine::Component {
public:
    engine::Handle<map::MapCamera> camera;
    std::vector<engine::Handle<GameObject>> sides;

protected:
    void update() override {
        map::MapCamera* c = camera.get();
        if (!c) return;
        const float half = std::max(kTileSize.x / 2, c->halfWidth());
        c->Bounds.min.x = -half;
        c->Bounds.max.x = half;
        const bool wide = c->halfWidth() > kTileSize.x / 2 + 0.01f;
        if (sidesShown_ && *sidesShown_ == wide) return;
        sidesShown_ = wide;
        for (auto& side : sides)
            if (GameObject* o = side.get()) o->setActive(wide);
    }

private:
    std::optional<bool> sidesShown_;
};

// The road: a dark edge, the sand, and stepping stones down its middle, drawn through the curve
// the character walks.
void buildRoad(World& world, const std::vector<Vec2>& points, Vec2 goalDoor) {
    std::vector<Vec2> ends = points;
    // The road comes from below the first level and ends at the castle's door.
    if (ends.size() >= 2) ends.insert(ends.begin(), ends.front() + (ends.front() - ends[1]) * 0.6f);
    if (!ends.empty()) ends.push_back(goalDoor);
    const std::vector<Vec2> curve = map::sampleCurve(ends, 14);
    // Each layer one continuous band with round ends: smooth bends without seams, drawn in a
    // few hundred triangles of which only those on screen reach the renderer.
    struct Layer {
        const char* name;
        Color color;
        float width;
    };
    const Layer layers[] = {{"RoadEdge", Color::rgba(0x8a, 0x5a, 0x2c), 0.8f},
                            {"Road", Color::rgba(0xf6, 0xde, 0xa0), 0.62f}};
    int order = 0;
    for (const Layer& l : layers) {
        auto* line = world.createObject(l.name)->addComponent<engine::LineRenderer>();
        line->setPositions(curve);
        line->setRibbon(true);
        line->setColor(l.color);
        line->setWidth(l.width);
        line->setSortingLayer(engine::kLayerDefault);
        line->setSortingOrder(order++);
    }
    auto* stones = world.createObject("RoadStones")->addComponent<engine::LineRenderer>();
    stones->setPositions(curve);
    stones->setDotArt("map/path_dot");
    stones->setDotSpacing(0.42f);
    stones->setDotSize(0.2f);
    stones->setSortingLayer(engine::kLayerDefault);
    stones->setSortingOrder(order);
}

map::MapLevel* buildLevelButton(World& world, int number, GameObject* waypoint, GameObject* parent) {
    GameObject* button = world.createObject("Level" + std::to_string(number), parent);
    button->setPosition(waypoint->position());
    auto* level = button->addComponent<map::MapLevel>();
    level->Number = number;
    level->PathPivot = waypoint;
    level->HitRadius = kButtonSize * 0.5f;
    level->OpenArt = "map/level_open";
    level->LockedArt = "map/level_locked";

    sprite(world, "Shadow", "map/level_shadow", {0, -0.12f, 0}, {kButtonSize * 1.05f, kButtonSize * 0.5f},
           engine::kLayerField, 0, button);
    GameObject* face = sprite(world, "Face", "map/level_open", {0, 0, 0}, {kButtonSize, kButtonSize},
                              engine::kLayerField, 1, button);
    level->Face = face->getComponent<engine::SpriteRenderer>();
    auto* digits = world.createObject("Number", face)->addComponent<map::MapLevelNumber>();
    digits->setSortingLayer(engine::kLayerField);
    digits->setSortingOrder(3);
    digits->gameObject().setLocalPosition({0, 0.02f, 0});

    level->Lock = sprite(world, "Lock", "map/lock", {0, 0.02f, 0}, {0.62f, 0.62f}, engine::kLayerField, 4, button);

    // Three stars in an arc under the button.
    GameObject* stars = world.createObject("Stars", button);
    stars->setLocalPosition({0, 0, 0});
    level->StarsHoster = stars;
    const Vec3 starAt[] = {{-0.46f, -0.6f, 0}, {0, -0.72f, 0}, {0.46f, -0.6f, 0}};
    const float starSize[] = {0.46f, 0.54f, 0.46f};
    engine::Handle<GameObject>* starSlots[] = {&level->Star1, &level->Star2, &level->Star3};
    for (int i = 0; i < 3; ++i) {
        // The place of a star not yet earned shows behind it.
        GameObject* slot = sprite(world, "Slot" + std::to_string(i + 1), "map/star_slot", starAt[i],
                                  {starSize[i] * 0.9f, starSize[i] * 0.9f}, engine::kLayerField, 4, stars);
        slot->setLocalRotation(i == 0 ? 14.0f : (i == 2 ? -14.0f : 0.0f));
        GameObject* s = sprite(world, "Star" + std::to_string(i + 1), "map/star", starAt[i], {starSize[i], starSize[i]},
                               engine::kLayerField, 5 + (i == 1 ? 1 : 0), stars);
        s->setLocalRotation(i == 0 ? 14.0f : (i == 2 ? -14.0f : 0.0f));
        *starSlots[i] = s;
    }
    // The solid display: one picture per count, drawn from the same star.
    GameObject* solid = world.createObject("SolidStars", button);
    level->SolidStarsHoster = solid;
    engine::Handle<GameObject>* solids[] = {&level->SolidStars0, &level->SolidStars1, &level->SolidStars2,
                                            &level->SolidStars3};
    for (int n = 0; n <= 3; ++n) {
        GameObject* group = world.createObject("SolidStars" + std::to_string(n), solid);
        for (int i = 0; i < 3; ++i)
            sprite(world, "Star", i < n ? "map/star" : "map/star_slot", {(static_cast<float>(i) - 1) * 0.36f, -0.6f, 0},
                   {0.34f, 0.34f}, engine::kLayerField, 5, group);
        *solids[static_cast<std::size_t>(n)] = group;
    }
    level->UpdateStarsType(map::StarsType::Separated);
    return level;
}

GameObject* buildCharacter(World& world, map::Path* path) {
    GameObject* character = world.createObject("Character");
    auto* mover = character->addComponent<map::WaypointsMover>();
    mover->path = path;
    mover->Speed = kWalkSpeed;
    sprite(world, "Glow", "map/level_glow", {0, 0, 0}, {kButtonSize * 1.6f, kButtonSize * 1.6f}, engine::kLayerField, -1,
           character);
    // The character stands on top of its level's button, its feet at the button's upper edge.
    GameObject* avatar = sprite(world, "Avatar", "character_idle", {0, 0.98f, 0}, {0.95f, 1.27f}, engine::kLayerEffects,
                                0, character);
    auto* anim = avatar->addComponent<engine::Animator>();
    anim->addState("Idle", engine::clips::bob(0.06f, 1.4f));
    anim->setBool("Idle", true);
    return character;
}

// ---- header ---------------------------------------------------------------------------------

engine::Text* headerLabel(World& world, const std::string& name, GameObject* parent, float size) {
    auto* t = engine::UiRect::create(world, name, parent)->gameObject().addComponent<engine::Text>("", size);
    t->setBold(true);
    t->setEffect(engine::Text::Effect::Outline, Color::rgba(60, 24, 90, 230), 3);
    return t;
}

// Shows the profile's lives and gems.
class ProfileLabels : public engine::Component {
public:
    engine::Handle<engine::Text> lives, gems;

protected:
    void update() override {
        player::InitScript* profile = player::InitScript::Instance();
        if (!profile) return;
        if (auto* t = lives.get()) t->setText(std::to_string(profile->GetLife()));
        if (auto* t = gems.get()) t->setText(std::to_string(player::PlayerProfile::current().Gems()));
    }
};

void buildHeader(World& world) {
    engine::Canvas* canvas = engine::Canvas::create(world, "Canvas");
    GameObject* c = &canvas->gameObject();
    auto* labels = c->addComponent<ProfileLabels>();

    engine::UiRect* header = engine::UiRect::create(world, "Header", c);
    header->topBand(190);
    header->gameObject().addComponent<engine::Image>("map/header_bar");

    // Lives: a heart with the count in it, and the time to the next life beside it.
    engine::UiRect* livesPill = engine::UiRect::create(world, "LivesPill", &header->gameObject());
    livesPill->anchored({0, 0.5f}, {430, 112}, {70, 8});
    livesPill->gameObject().addComponent<engine::Image>("map/header_pill");
    engine::UiRect* heart = engine::UiRect::create(world, "LivesIcon", &livesPill->gameObject());
    heart->anchored({0, 0.5f}, {150, 150}, {-52, 4});
    heart->gameObject().addComponent<engine::Image>("map/heart")->setPreserveAspect(true);
    engine::Text* lives = headerLabel(world, "LivesCount", &heart->gameObject(), 60);
    lives->rect()->stretch(0, 10, 0, 0);
    labels->lives = lives;
    engine::Text* timer = headerLabel(world, "LivesTimer", &livesPill->gameObject(), 50);
    timer->rect()->stretch(110, 0, 24, 0);
    timer->gameObject().addComponent<player::LIFESAddCounter>();

    // Gems.
    engine::UiRect* gemsPill = engine::UiRect::create(world, "GemsPill", &header->gameObject());
    gemsPill->anchored({1, 0.5f}, {330, 112}, {-40, 8});
    gemsPill->gameObject().addComponent<engine::Image>("map/header_pill");
    engine::UiRect* gem = engine::UiRect::create(world, "GemsIcon", &gemsPill->gameObject());
    gem->anchored({0, 0.5f}, {140, 140}, {-50, 4});
    gem->gameObject().addComponent<engine::Image>("map/gem")->setPreserveAspect(true);
    engine::Text* gems = headerLabel(world, "GemsCount", &gemsPill->gameObject(), 58);
    gems->rect()->stretch(100, 0, 20, 0);
    labels->gems = gems;

    // The logged-in player's picture between the lives and the gems, and the greeting under the
    // header; both stay empty until the social login has told who plays.
    engine::UiRect* avatar = engine::UiRect::create(world, "PlayerAvatar", &header->gameObject());
    avatar->anchored({0.5f, 0.5f}, {136, 136}, {40, 8});
    engine::UiRect* picture = engine::UiRect::create(world, "Picture", &avatar->gameObject());
    picture->stretch();
    auto* pictureImage = picture->gameObject().addComponent<engine::Image>();
    pictureImage->setRaycastTarget(false);
    picture->gameObject().setActive(false);  // until the picture is there
    avatar->gameObject().addComponent<social::PlayerAvatar>()->image = pictureImage;
    engine::Text* greeting = headerLabel(world, "Greeting", c, 50);
    greeting->rect()->anchored({0.5f, 1}, {700, 80}, {0, -230});
    greeting->gameObject().addComponent<flow::Greetings>();

    // The player's own levels and the level editor, in the bottom corner opposite the settings
    // (clear of the road and of the header).
    engine::UiRect* mine = engine::UiRect::create(world, "MyLevels", c);
    mine->anchored({1, 0}, {260, 90}, {-30, 50});
    mine->gameObject().addComponent<engine::Image>("button_blue");
    engine::Text* caption = headerLabel(world, "Text", &mine->gameObject(), 40);
    caption->setText("My levels");
    caption->rect()->stretch();
    World* w = &world;
    mine->gameObject().addComponent<engine::Button>()->onClick.addListener([w] { w->loadScene(kMyLevelsScene); }, canvas);
}

// ---- coming back from a win ----------------------------------------------------------------------

// While the character walks, the camera keeps it in view, unless the player holds the map.
class FollowWalkingCharacter : public engine::Component {
public:
    engine::Handle<map::MapCamera> camera;
    engine::Handle<map::WaypointsMover> mover;

protected:
    void update() override {
        map::MapCamera* c = camera.get();
        map::WaypointsMover* m = mover.get();
        if (!c || !m || !m->isRunning() || c->touched) return;
        const Vec2 at = c->position();
        const Vec2 to = m->gameObject().position().xy();
        c->SetPosition(at + (to - at) * std::min(1.0f, world().engine().deltaTime() * 4));
    }
};

engine::Task walkAfterAMoment(int to) {
    co_await engine::seconds(0.7f);
    map::LevelsMap::GoToLevel(to);
}

// Back on the map after winning the level that opened the next one, the character starts at the
// won level and walks on to the new one.
void walkToANewlyOpenedLevel(World& world, map::LevelsMap& levelsMap) {
    engine::PreferenceStore& prefs = world.engine().prefs();
    const int won = prefs.getInt("OpenLevel", 0);
    if (won < 1 || won == INT_MAX) return;
    map::MapLevel* from = levelsMap.GetLevel(won);
    map::MapLevel* to = levelsMap.GetLevel(won + 1);
    map::WaypointsMover* mover = levelsMap.waypointsMover.get();
    if (prefs.getInt("Won") != 1 || !from || !to || !mover || levelsMap.CharacterLevel.get() != to) return;
    const Vec3 at = from->PathPivot->position();
    mover->gameObject().setPosition({at.x, at.y, mover->gameObject().position().z});
    levelsMap.CharacterLevel = from;
    levelsMap.ArrivingLevel = to;
    levelsMap.SetCameraToCharacter();
    levelsMap.startCoroutine(walkAfterAMoment(won + 1));
}

}  // namespace

int shippedLevelCount(World& world) {
    int n = 0;
    while (world.engine().resources().loadText("Levels/" + std::to_string(n + 1))) ++n;
    return n;
}

void buildMapScene(World& world) { buildMapScene(world, shippedLevelCount(world)); }

void buildMapScene(World& world, int levelCount) {
    const float top = mapTop(levelCount);
    auto& camera = world.engine().camera();
    camera.center = {0, 0};
    camera.halfHeight = kCameraHalfHeight;

    // Creation order is start order: the state holder, the music (the profile sets its volume),
    // the camera, then the profile.
    world.createObject("GameEvent")->addComponent<flow::GameEvent>();
    world.createObject(std::string(flow::MusicPlayer::kObjectName))->addComponent<flow::MusicPlayer>();
    GameObject* cameraObject = world.createObject("Main Camera");
    cameraObject->setTag("MainCamera");
    cameraObject->addComponent<WideMapZoom>();
    auto* mapCamera = cameraObject->addComponent<map::MapCamera>();
    mapCamera->Bounds = {{-kTileSize.x / 2, kMapBottom}, {kTileSize.x / 2, top}};
    auto* fit = cameraObject->addComponent<FitBoundsToView>();
    fit->camera = mapCamera;
    auto* follow = cameraObject->addComponent<FollowWalkingCharacter>();
    follow->camera = mapCamera;
    world.createObject("InitScript")->addComponent<player::InitScript>();

    fit->sides = buildBackground(world, top);

    GameObject* pathObject = world.createObject("Path");
    auto* path = pathObject->addComponent<map::Path>();
    path->IsCurved = true;
    for (int n = 1; n <= levelCount; ++n) {
        GameObject* w = world.createObject("Waypoint" + std::to_string(n), pathObject);
        w->setPosition(levelPosition(n));
        path->Waypoints.emplace_back(w);
    }
    const Vec2 goalDoor{0, top - kGoalDoorBelowTop};
    buildRoad(world, path->points(), goalDoor);
    // The castle's door (its bottom middle) is where the road ends.
    sprite(world, "Goal", "map/goal", {goalDoor.x, goalDoor.y + 1.1f, 0}, {3.2f, 2.4f}, engine::kLayerField, 0);

    GameObject* levels = world.createObject("Levels");
    for (int n = 1; n <= levelCount; ++n) buildLevelButton(world, n, path->Waypoints[static_cast<std::size_t>(n - 1)].get(), levels);
    GameObject* character = buildCharacter(world, path);
    // Friends' pictures beside the levels they have reached.
    world.createObject("FriendAvatars")->addComponent<social::AvatarManager>();
    follow->mover = character->getComponent<map::WaypointsMover>();

    buildHeader(world);
    buildMenus(world, *world.find("Canvas"), MenuScene::Map);

    // The map last, configured before it first runs: it lays out the stars, locks and character.
    GameObject* mapObject = world.createObject("LevelsMap");
    mapObject->setActive(false);
    auto* levelsMap = mapObject->addComponent<map::LevelsMap>();
    levelsMap->Count = levelCount;
    levelsMap->waypointsMover = character->getComponent<map::WaypointsMover>();
    levelsMap->mapCamera = mapCamera;
    levelsMap->translationType = map::TranslationType::Walk;
    levelsMap->IsGenerated = true;
    mapObject->setActive(true);
    walkToANewlyOpenedLevel(world, *levelsMap);

}

void addMapSnapshotFields(engine::Snapshot& snapshot, World& world) {
    snapshot.setField("profile", [&world]() -> std::optional<engine::Json> {
        if (!player::InitScript::Instance()) return std::nullopt;
        engine::PreferenceStore& prefs = world.engine().prefs();
        engine::Json p;
        p["lives"] = player::PlayerProfile::current().Lifes();
        p["gems"] = player::PlayerProfile::current().Gems();
        p["capOfLife"] = player::PlayerProfile::current().CapOfLife();
        p["restLifeTimer"] = player::PlayerProfile::current().RestLifeTimer();
        if (auto* counter = world.findObjectOfType<player::LIFESAddCounter>(); counter && counter->text())
            p["countdown"] = counter->text()->text();
        p["music"] = prefs.getFloat("Music");
        p["sound"] = prefs.getInt("Sound");
        p["launched"] = prefs.getInt("Lauched");
        p["openLevel"] = prefs.getInt("OpenLevel", 0);
        return p;
    });
    snapshot.setField("map", [&world]() -> std::optional<engine::Json> {
        map::LevelsMap* m = map::LevelsMap::_instance();
        if (!m || world.sceneName() != "map") return std::nullopt;
        engine::PreferenceStore& prefs = world.engine().prefs();
        engine::Json levels = engine::Json::array();
        int open = 0;
        for (map::MapLevel* l : m->GetMapLevels()) {
            engine::Json e;
            e["number"] = l->Number;
            e["locked"] = l->IsLocked;
            e["stars"] = l->StarsCount;
            e["score"] = player::savedScore(prefs, l->Number);
            levels.push_back(std::move(e));
            if (!l->IsLocked) open = std::max(open, l->Number);
        }
        engine::Json j;
        j["levels"] = std::move(levels);
        j["open"] = open;
        if (map::WaypointsMover* mover = m->waypointsMover.get()) {
            engine::Json c;
            c["level"] = m->CharacterLevel ? m->CharacterLevel->Number : 0;
            c["x"] = mover->gameObject().position().x;
            c["y"] = mover->gameObject().position().y;
            c["walking"] = mover->isRunning();
            j["character"] = std::move(c);
        }
        if (map::MapCamera* camera = m->mapCamera.get()) {
            engine::Json c;
            c["x"] = camera->position().x;
            c["y"] = camera->position().y;
            c["minY"] = camera->Bounds.min.y + camera->halfHeight();
            c["maxY"] = camera->Bounds.max.y - camera->halfHeight();
            // Whether the view shows the bottom or the top edge of the map, and stays inside it.
            const engine::Vec2 p = camera->position();
            constexpr float kEps = 1e-3f;
            c["atBottom"] = p.y <= camera->Bounds.min.y + camera->halfHeight() + kEps;
            c["atTop"] = p.y >= camera->Bounds.max.y - camera->halfHeight() - kEps;
            c["inBounds"] = camera->ApplyBounds(p) == p;
            j["camera"] = std::move(c);
        }
        return j;
    });
}

}  // namespace content
