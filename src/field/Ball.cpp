#include "field/Ball.h"

#include <array>
#include <string>

#include "engine/Animator.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/PreferenceStore.h"
#include "engine/Rigidbody.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "field/ItemKind.h"
#include "field/cub_in_bubble.h"
#include "field/fire.h"
#include "field/LevelData.h"
#include "field/LevelSessionHolder.h"
#include "field/Square.h"
#include "field/creatorBall.h"
#include "player/LevelEditorBase.h"

namespace field {

namespace {

const char* colourName(ItemColor c) {
    switch (c) {
        case ItemColor::BLUE: return "blue";
        case ItemColor::GREEN: return "green";
        case ItemColor::RED: return "red";
        case ItemColor::VIOLET: return "violet";
        case ItemColor::YELLOW: return "yellow";
        case ItemColor::ORANGE: return "orange";
        default: return nullptr;
    }
}

// A decoration the settings describe as art layers: the first on the decoration's own object, each
// further one on a child drawn above it. Animals sit inside the ball at 80 %, so a ring of the
// ball's colour stays visible.
engine::GameObject* buildDecoration(engine::World& world, const std::string& name, engine::GameObject* parent) {
    const player::LevelEditorBase* settings = player::LevelEditorBase::THIS();
    if (!settings) return nullptr;
    auto it = settings->decorations.find(name);
    if (it == settings->decorations.end() || it->second.empty()) return nullptr;
    engine::GameObject* root = world.createObject(name, parent);
    for (std::size_t i = 0; i < it->second.size(); ++i) {
        const std::string& art = it->second[i];
        engine::GameObject* layer = i == 0 ? root : world.createObject(art, root);
        const float size = Ball::kSpriteSize * (art.rfind("animal_", 0) == 0 ? 0.8f : 1.0f);
        auto* s = layer->addComponent<engine::SpriteRenderer>(art, engine::Vec2{size, size});
        s->setSortingLayer(engine::kLayerBalls);
        s->setSortingOrder(static_cast<int>(i));
    }
    if (name == "flame") root->addComponent<fire>();
    if (name.rfind("cub", 0) == 0) {
        // The trapped animal stirs now and then.
        auto* animator = root->addComponent<engine::Animator>();
        animator->addState("animal_idle", engine::clips::wiggle(8.0f, 0.8f));
        animator->mapTrigger("idle", "animal_idle");
        root->addComponent<cub_in_bubble>();
    }
    return root;
}

}  // namespace

void Ball::registerLayers(engine::Physics& physics) {
    physics.setLayerName(kBallLayer, "Ball");
    physics.setLayerName(kMeshLayer, "Mesh");
    physics.setLayerName(kNewBallLayer, "NewBall");
    // Falling balls pass through the field and the launcher on their way to the catchers: one
    // caught on the balls still on the field would never finish falling (and the launcher hold
    // waits for it), one that struck a launcher ball would push it out of its cell for good (those
    // bodies carry no gravity), and an empty cell it passed would take it for its ball.
    for (int layer : {kBallLayer, kMeshLayer, kNewBallLayer}) physics.setLayersCollide(kFallingLayer, layer, false);
}

engine::GameObject* Ball::makeDefault(engine::World& world) {
    engine::GameObject* o = world.createObject("ball");
    o->setTag("Ball");
    o->setLayer(kBallLayer);
    auto* sprite = o->addComponent<engine::SpriteRenderer>("ball_blue", engine::Vec2{kSpriteSize, kSpriteSize});
    sprite->setSortingLayer(engine::kLayerBalls);
    sprite->setOverlayScale(0.62f);
    o->addComponent<engine::BoxCollider>(engine::Vec2{0.65f, 0.65f});
    auto* circle = o->addComponent<engine::CircleCollider>(0.3f);
    circle->setTrigger(true);
    circle->setEnabled(false);
    o->addComponent<Ball>();
    return o;
}

void Ball::onEnable() {
    if (!anim) anim = getComponent<engine::Animator>();
}

ItemColor Ball::color() const { return ItemKind ? ItemKind->color : ItemColor::random; }

void Ball::setItemKind(const ::field::ItemKind* k) {
    engine::GameObject& o = gameObject();
    // The old kind's removal effect plays where the ball is.
    if (ItemKind && !ItemKind->onDestroyEffect.empty())
        world().instantiate(ItemKind->onDestroyEffect, o.position(), o.rotation());
    auto* sprite = getComponent<engine::SpriteRenderer>();
    if (k && sprite) {
        if (!k->sprite.empty()) sprite->setArt(k->sprite);
        if (!sprite->enabled() && k->prefab.empty()) sprite->setEnabled(true);
    }
    ItemKind = k;
    if (!k) return;
    applySymbol();
    attachDecoration(*k);
}

engine::UiEvent<>& Ball::OnThrew() { return ballEvents().threw; }

engine::UiEvent<ItemColor>& Ball::OnDestroy() { return ballEvents().destroyed; }

bool Ball::showSymbols() {
    if (const LevelSession* s = liveSession()) return s->showSymbols;
    return engine::engine().prefs().getInt(kSymbolsKey, 1) != 0;
}

void Ball::setShowSymbols(bool shown) {
    if (LevelSession* s = liveSession()) s->showSymbols = shown;
}

void Ball::applySymbol() {
    auto* sprite = getComponent<engine::SpriteRenderer>();
    if (!sprite || !ItemKind) return;
    // Every ball of a plain colour carries its colour's symbol; power-up balls show their power.
    const char* name = colourName(ItemKind->color);
    if (name && ItemKind->itemType != ItemTypes::Extra) {
        sprite->setOverlay(std::string("symbol_") + name);
        sprite->setOverlayVisible(showSymbols());
    } else {
        sprite->setOverlay("");
    }
}

void Ball::attachDecoration(const ::field::ItemKind& k) {
    if (k.prefab.empty()) return;
    engine::GameObject& o = gameObject();
    const std::string name = k.prefab.substr(k.prefab.find_last_of('/') + 1);
    for (engine::GameObject* child : o.children())
        if (child->name() == name) return;
    engine::GameObject* deco = world().hasTemplate(k.prefab) ? world().instantiate(k.prefab, o.position(), 0, &o)
                                                             : buildDecoration(world(), k.prefab, &o);
    if (!deco) return;
    deco->setName(name);
    deco->setLocalPosition({0, 0, 0});
    deco->setLocalScale({1, 1, 1});
    decorations.emplace_back(deco);
    auto* own = getComponent<engine::SpriteRenderer>();
    auto* sprite = deco->getComponent<engine::SpriteRenderer>();
    switch (k.applyingPrefab) {
        case ApplyingPrefab::Behind:
            if (sprite && own) {
                sprite->setSortingLayer(own->sortingLayer());
                sprite->setSortingOrder(own->sortingOrder() - 20);
            }
            break;
        case ApplyingPrefab::Apply:
            if (sprite && own) {
                sprite->setSortingLayer(own->sortingLayer());
                sprite->setSortingOrder(own->sortingOrder() + 20);
            }
            break;
        case ApplyingPrefab::Replace:
            if (own) own->setVisible(false);
            break;
    }
}

void Ball::SortDecorations() {
    auto* own = getComponent<engine::SpriteRenderer>();
    const int base = own ? own->sortingOrder() : 0;
    for (auto& h : decorations) {
        engine::GameObject* deco = h.get();
        if (!deco) continue;
        int k = 0;
        auto setOrder = [&](engine::GameObject* g) {
            for (auto* s : g->getComponents<engine::SpriteRenderer>()) {
                s->setSortingLayer(own ? own->sortingLayer() : s->sortingLayer());
                // Children keep their order among themselves just above the ball.
                s->setSortingOrder(base + 20 + k);
            }
        };
        setOrder(deco);
        for (engine::GameObject* child : deco->children()) {
            ++k;
            setOrder(child);
        }
    }
}

void Ball::setDestroyed(bool value) {
    destroyed_ = value;
    auto* box = getComponent<engine::BoxCollider>();
    auto* sprite = getComponent<engine::SpriteRenderer>();
    if (value) {
        if (box) box->setEnabled(false);
        if (sprite) sprite->setVisible(false);
        for (auto& h : decorations)
            if (engine::GameObject* d = h.get()) world().destroy(d);
        decorations.clear();
    } else {
        if (box) box->setEnabled(true);
        if (sprite && !decorations.empty() && ItemKind && ItemKind->applyingPrefab != ApplyingPrefab::Replace)
            sprite->setVisible(true);
    }
}

void Ball::SetupBall(bool newball, int row, const ::field::ItemKind* itemKind) {
    engine::GameObject& o = gameObject();
    if (newball) {
        o.setLayer(kNewBallLayer);
        setEnabled(true);
        if (engine::GameObject* camera = world().findWithTag("MainCamera")) o.setParent(camera, true);
        auto* body = getComponent<engine::Rigidbody>();
        if (!body) body = o.addComponent<engine::Rigidbody>();
        body->setInterpolate(true);
        body->setGravityScale(0);
        body->setMass(kFlightMass);
        if (auto* circle = getComponent<engine::CircleCollider>()) circle->setEnabled(false);
    } else {
        setEnabled(false);
        isTarget = (LevelData::GetTarget() == TargetType::Top && row == 0) ||
                   (itemKind && itemKind->itemType == ItemTypes::Cub);
        if (auto* box = getComponent<engine::BoxCollider>()) {
            box->setOffset({0, 0});
            box->setSize({0.65f, 0.65f});
        }
    }
}

void Ball::SetupCollider() {
    const Square* c = square.get();
    auto* box = getComponent<engine::BoxCollider>();
    if (!c || !box) return;
    // The last cell of an even row and the first of an odd row lie half a cell from the wall: their
    // balls reach out to it, so a ball cannot slip past them along the wall.
    if (c->col >= creatorBall::columns - 1 && c->offset == 0) {
        box->setOffset({0.2f, 0});
        box->setSize({1, box->size().y});
    } else if (c->col == 0 && c->offset > 0) {
        box->setOffset({-0.2f, 0});
        box->setSize({1, box->size().y});
    }
}

}  // namespace field
