// The lamps are user-interface buttons (the scripted driver clicks them by name) on a canvas of
// their own, created before the head-up display's so that every menu and popup covers them. The
// canvas follows the world: a dock keeps the block of lamps over the same spot of the field beside
// the launcher, at the same size in world units, whatever the screen's shape.
//
// A lamp, back to front: the glow (shown while full), the jar (dim while charging, lit when
// full), the charge rising inside the glass with its shining surface, the jar's picture again at
// half opacity (so the power-up's symbol shows through the charge), the glass rim and highlights.
// The lightning of a used lamp is a world effect that flies from the lamp to the catapult.

#include "content/Lamps.h"

#include "content/GameLayout.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/Snapshot.h"
#include "engine/SpriteRenderer.h"
#include "engine/UiRect.h"
#include "engine/World.h"
#include "field/GameTypes.h"
#include "field/Lamp.h"
#include "field/LightContainerLamp.h"
#include "field/mainscript.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::World;

namespace {

constexpr const char* kCanvasName = "LampCanvas";
constexpr const char* kGroupName = "Lamps";
constexpr const char* kBackdropName = "LampPanel";
// The centre of the block of lamps on the field, right of the launcher (world units), and how
// many reference units of the canvas one world unit spans on a 9:16 screen.
constexpr Vec2 kDockPoint{1.95f, -4.05f};
// In a wide layout the lamps stand larger in the right side panel, under the goal and the pause.
constexpr float kWideDockY = -3.0f;
constexpr float kWideScale = 1.3f;
constexpr float kReferenceUnitsPerWorldUnit = 1920.0f / (2.0f * 6.83f);
// One lamp (reference units, the art's 128 x 160 proportions) and the gap between lamps.
constexpr Vec2 kLampSize{96, 120};
constexpr float kGap = 22;
// How strongly the lamp's picture shows through the charge.
constexpr float kPictureAlpha = 0.5f;

struct LampSpec {
    const char* name;
    field::Powerups powerup;
    field::ItemColor color;
    const char* art;
    Color tint;  // the charge and the sparks
};

// Fire, grow, water, triple: red, green, blue, yellow balls charge them.
const std::array<LampSpec, 4> kLamps{{
    {"LampFire", field::Powerups::FIRE, field::ItemColor::RED, "lamp_fire", Color::rgba(255, 70, 60)},
    {"LampGrow", field::Powerups::GROW, field::ItemColor::GREEN, "lamp_grow", Color::rgba(70, 220, 60)},
    {"LampWater", field::Powerups::WATER, field::ItemColor::BLUE, "lamp_water", Color::rgba(60, 170, 255)},
    {"LampTriple", field::Powerups::TRIPLE, field::ItemColor::YELLOW, "lamps/lamp_triple_yellow", Color::rgba(255, 215, 40)},
}};

Color lighter(Color c, float towardsWhite) {
    return {c.r + (1 - c.r) * towardsWhite, c.g + (1 - c.g) * towardsWhite, c.b + (1 - c.b) * towardsWhite, c.a};
}

// Keeps the block of lamps over kDockPoint of the field, scaled with the field.
class LampDock final : public engine::Component {
public:
    engine::Handle<GameObject> backdrop;  // shown beside the field only

protected:
    void start() override { place(); }
    void update() override { place(); }

private:
    void place() {
        auto* r = gameObject().getComponent<engine::UiRect>();
        const engine::Canvas* canvas = r ? r->canvas() : nullptr;
        if (!canvas) return;
        const engine::Camera& camera = world().engine().camera();
        const Vec2 screen = engine::Canvas::screenSize();
        const float k = canvas->scaleFactor();
        if (screen.y <= 0 || camera.halfHeight <= 0 || k <= 0) return;
        const float pixelsPerUnit = screen.y / (2.0f * camera.halfHeight);
        const std::optional<GameLayout> layout = currentGameLayout();
        const bool wide = layout && layout->wide;
        const Vec2 dock = wide ? Vec2{layout->panelCentreWorldX(1), kWideDockY} : kDockPoint;
        const Vec2 pixel{screen.x * 0.5f + (dock.x - camera.center.x) * pixelsPerUnit,
                         screen.y * 0.5f - (dock.y - camera.center.y) * pixelsPerUnit};
        r->setAnchors({0, 0}, {0, 0}).setPivot({0.5f, 0.5f});
        r->setAnchoredPosition({pixel.x / k, (screen.y - pixel.y) / k});
        const float s = pixelsPerUnit / k / kReferenceUnitsPerWorldUnit * (wide ? kWideScale : 1.0f);
        // Beside the field the lamps stand on a panel of their own, like the display's.
        if (GameObject* b = backdrop.get(); b && b->activeSelf() != wide) b->setActive(wide);
        gameObject().setLocalScale({s, s, 1});
    }
};

// The jar lights up as the charge rises, and is fully lit once the lamp is full; a shining surface
// marks the top of the charge while it rises.
class LampLook final : public engine::Component {
public:
    engine::Handle<field::Lamp> lamp;
    engine::Handle<engine::Image> body;
    engine::Handle<engine::Image> picture;
    engine::Handle<engine::UiRect> surface;  // a child of the fill's rectangle

protected:
    void update() override {
        const field::Lamp* l = lamp.get();
        engine::Image* b = body.get();
        if (!l || !b) return;
        const float f = l->fill();
        const float v = l->full() ? 1.0f : 0.6f + 0.15f * f;
        b->setColor({v, v, v, 1});
        if (engine::Image* p = picture.get()) p->setColor({v, v, v, kPictureAlpha});
        if (engine::UiRect* s = surface.get()) {
            const bool rising = f > 0 && !l->full();
            if (s->gameObject().activeSelf() != rising) s->gameObject().setActive(rising);
            const Vec2 glass = s->gameObject().parent()->getComponent<engine::UiRect>()->size();
            s->setAnchors({0.5f, f}, {0.5f, f}).setPivot({0.5f, 0.5f});
            s->setSizeDelta({glassWidthAt(f, glass), glass.x * 16.0f / 88.0f});
        }
    }

private:
    // The inner width of the glass (a rectangle rounded by a third of its width) at a height
    // fraction.
    static float glassWidthAt(float f, Vec2 glass) {
        const float radius = glass.x * 30.0f / 88.0f;
        const float h = f * glass.y;
        const float fromEnd = std::min(h, glass.y - h);
        if (fromEnd >= radius) return glass.x * 0.94f;
        const float d = radius - fromEnd;
        const float inset = radius - std::sqrt(std::max(0.0f, radius * radius - d * d));
        return std::max(0.0f, glass.x - 2 * inset) * 0.94f;
    }
};

engine::AnimationClip breathing() {
    engine::AnimationClip clip;
    clip.duration = 1.4f;
    clip.loop = true;
    clip.sample = [](float t) {
        engine::Pose p;
        const float s = 1.0f + 0.08f * std::sin(t / 1.4f * 2.0f * 3.14159265f);
        p.scale = {s, s, 1};
        return p;
    };
    return clip;
}

engine::Image* image(World& world, const char* name, GameObject* parent, const std::string& art, bool hit) {
    auto* img = engine::UiRect::create(world, name, parent)->gameObject().addComponent<engine::Image>(art);
    img->setRaycastTarget(hit);
    return img;
}

GameObject* lightning(World& world, const LampSpec& entry, engine::UiRect* source) {
    GameObject* effect = world.createObject(std::string("LampLightning") + (entry.name + 4));
    engine::ParticleSettings s;
    s.art = "particle_spark";
    s.additive = true;
    s.maxParticles = 96;
    s.burst = {14, 18};
    s.rate = 80;
    s.duration = 0.35f;
    s.playOnEnable = true;
    s.shape = engine::EmitShape::Circle;
    s.shapeRadius = 0.12f;
    s.lifetime = {0.32f, 0.32f};
    s.direction = 0;
    s.spread = 16;
    s.startSize = {0.24f, 0.36f};
    s.endSize = {0.06f, 0.12f};
    s.startColor = engine::kWhite;
    s.endColor = lighter(entry.tint, 0.3f).withAlpha(0);
    s.tint = lighter(entry.tint, 0.45f);
    s.flicker = 0.4f;
    auto* ps = effect->addComponent<engine::ParticleSystem>(s);
    ps->setSortingLayer(engine::kLayerEffects);
    ps->setSortingOrder(20);

    GameObject* boltObject = world.createObject("Bolt", effect);
    auto* bolt = boltObject->addComponent<engine::SpriteRenderer>("lightning_bolt");
    bolt->setSortingLayer(engine::kLayerEffects);
    bolt->setSortingOrder(19);

    auto* container = effect->addComponent<field::LightContainerLamp>();
    container->source = source;
    container->bolt = bolt;
    effect->setActive(false);
    return effect;
}

void buildLamp(World& world, GameObject* group, const LampSpec& entry, Vec2 offset) {
    engine::UiRect* r = engine::UiRect::create(world, entry.name, group);
    r->centered(kLampSize, offset);
    GameObject* o = &r->gameObject();

    // The glow is centred on the jar (64, 88 of the 128 x 160 art), 2 times the lamp's width.
    engine::Image* glow = image(world, "Glow", o, "lamp_glow", false);
    glow->rect()->centered({kLampSize.x * 2.0f, kLampSize.x * 2.0f}, {0, -kLampSize.y * 8.0f / 160.0f});
    glow->setColor(lighter(entry.tint, 0.25f));
    glow->gameObject().addComponent<engine::Animator>()->addState("Breathe", breathing());
    glow->gameObject().getComponent<engine::Animator>()->setDefaultState("Breathe");

    engine::Image* body = image(world, "Body", o, entry.art, true);
    body->rect()->stretch();
    // The charge fills the glass (20..108 x 32..138 of the art) from the bottom.
    engine::Image* fill = image(world, "Fill", o, "lamps/lamp_liquid", false);
    const float sx = kLampSize.x / 128.0f, sy = kLampSize.y / 160.0f;
    fill->rect()->stretch(20 * sx, 32 * sy, 20 * sx, 22 * sy);
    fill->setFillMethod(engine::FillMethod::Vertical);
    fill->setFillAmount(0);
    fill->setColor(entry.tint);
    engine::UiRect* surface = engine::UiRect::create(world, "Surface", &fill->gameObject());
    surface->gameObject().addComponent<engine::Image>("lamps/lamp_liquid_surface")->setRaycastTarget(false);
    surface->gameObject().setActive(false);
    // The jar once more, see-through, so that the lamp's picture shows through the charge.
    engine::Image* through = image(world, "Picture", o, entry.art, false);
    through->rect()->stretch();
    through->setColor(engine::kWhite.withAlpha(kPictureAlpha));
    image(world, "Front", o, "lamps/lamp_glass_front", false)->rect()->stretch();

    auto* anim = o->addComponent<engine::Animator>();
    anim->addState(std::string(field::Lamp::kPlayTrigger), engine::clips::pulse(1.16f, 0.4f));

    auto* lamp = o->addComponent<field::Lamp>();
    lamp->fillRect = fill;
    lamp->colorLamp = entry.color;
    lamp->powerup = entry.powerup;
    lamp->light = &glow->gameObject();
    lamp->anim = anim;
    lamp->lightningEffect = lightning(world, entry, r);

    auto* look = o->addComponent<LampLook>();
    look->lamp = lamp;
    look->body = body;
    look->picture = through;
    look->surface = surface;

    // The lamp plays its own sounds; a tap that is refused makes none.
    auto* button = o->addComponent<engine::Button>();
    button->setPlaysClickSound(false);
    button->onClick.addListener([lamp] { lamp->OnClick(); }, lamp);
}

}  // namespace

void buildLamps(World& world) {
    engine::Canvas* canvas = engine::Canvas::create(world, kCanvasName);
    engine::UiRect* group = engine::UiRect::create(world, kGroupName, &canvas->gameObject());
    group->setSizeDelta({kLampSize.x * 2 + kGap, kLampSize.y * 2 + kGap});
    auto* dock = group->gameObject().addComponent<LampDock>();
    engine::UiRect* backdrop = engine::UiRect::create(world, kBackdropName, &group->gameObject());
    backdrop->stretch(-34);
    backdrop->gameObject().addComponent<engine::Image>("hud/side_panel_left")->setRaycastTarget(false);
    backdrop->gameObject().setActive(false);
    dock->backdrop = &backdrop->gameObject();
    const float dx = (kLampSize.x + kGap) * 0.5f, dy = (kLampSize.y + kGap) * 0.5f;
    const std::array<Vec2, 4> offsets{{{-dx, dy}, {dx, dy}, {-dx, -dy}, {dx, -dy}}};
    for (std::size_t i = 0; i < kLamps.size(); ++i) buildLamp(world, &group->gameObject(), kLamps[i], offsets[i]);
}

void addLampSnapshotFields(engine::Snapshot& snapshot, World& world) {
    snapshot.setField("lamps", [&world]() -> std::optional<engine::Json> {
        if (world.sceneName() != "game" || !field::mainscript::Instance()) return std::nullopt;
        const GameObject* group = world.find(kGroupName);
        if (!group) return std::nullopt;
        engine::Json list = engine::Json::array();
        for (const GameObject* o : group->children()) {
            const auto* lamp = o->getComponent<field::Lamp>();
            if (!lamp) continue;
            engine::Json e;
            e["powerup"] = std::string(field::powerupName(lamp->powerup));
            e["color"] = std::string(field::colorName(lamp->colorLamp));
            e["fill"] = lamp->fill();
            e["shown"] = o->activeSelf();
            list.push_back(std::move(e));
        }
        return list;
    });
}

}  // namespace content
