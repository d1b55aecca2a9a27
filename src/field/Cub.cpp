/*
 * Builds and runs the falling animal. SpawnFor() instantiates the tree that makeTemplate() lays
 * out and gives it the ball's picture; start() then plays the sounds, sets the landing area and
 * starts Fall(), which picks a spot, moves the object there step by step and ends in Land(). The
 * code relies on the shape of the tree: SpawnFor() looks up Body/Animal by path, and Fall() takes
 * the root's first child for the body.
 */
#include "field/Cub.h"

#include <cmath>

#include "engine/Animator.h"
#include "engine/Drawable.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/ItemKind.h"
#include "util/GameSounds.h"
#include "player/LevelEditorBase.h"

namespace field {

namespace {

constexpr float kAnimalSize = 0.86f;
constexpr const char* kFallState = "Fall";
constexpr const char* kIdleState = "Idle";

engine::SpriteRenderer* addSprite(engine::GameObject* o, const std::string& art, engine::Vec2 size) {
    auto* s = o->addComponent<engine::SpriteRenderer>(art, size);
    s->setSortingLayer(engine::kLayerEffects);
    return s;
}

}  // namespace

// Taking fabs puts lower spots in front only because the landing area has negative y. At (2, -3)
// the order is 30 + 2 + 20 = 52, at (2, -3.5) it is 57.
int Cub::drawingOrder(float x, float y) { return static_cast<int>(std::floor(std::fabs(y * 10) + 2 + x * 10)); }

engine::GameObject* Cub::makeTemplate(engine::World& world) {
    engine::GameObject* root = world.createObject("Cub");
    engine::GameObject* body = world.createObject("Body", root);
    // The parachute's box holds the animal in its bottom square, so it sits an eighth higher.
    engine::GameObject* chute = world.createObject("Parachute", body);
    chute->setLocalPosition({0, kAnimalSize * 0.125f, 0});
    addSprite(chute, "parachute", {kAnimalSize, kAnimalSize * 1.25f});
    engine::GameObject* animal = world.createObject("Animal", body);
    addSprite(animal, "animal_2", {kAnimalSize, kAnimalSize});
    engine::GameObject* shade = world.createObject("Shadow", root);
    shade->setLocalPosition({0, -kAnimalSize * 0.42f, 0});
    addSprite(shade, "hud/cub_shadow", {kAnimalSize * 0.9f, kAnimalSize * 0.3f})->setSortingLayer(engine::kLayerField);
    // Hidden until Land() switches it on.
    shade->setActive(false);

    auto* a = body->addComponent<engine::Animator>();
    engine::AnimationClip sway = engine::clips::wiggle(9.0f, 1.4f, 2);
    sway.loop = true;
    a->addState(kFallState, sway);
    a->addState(kIdleState, engine::clips::bob(0.04f, 1.3f));
    // Land() fires this trigger to end the looping sway.
    a->mapTrigger("idle", kIdleState);
    a->play(kFallState);

    auto* cub = root->addComponent<Cub>();
    cub->shadow = shade;
    cub->parachute = chute;
    cub->anim = a;
    return root;
}

Cub* Cub::SpawnFor(const Ball& ball) {
    const ItemKind* k = ball.ItemKind;
    engine::World& world = ball.world();
    // The template has to be registered under kTemplate beforehand, or the ball gets no animal.
    if (!k || k->itemType != ItemTypes::Cub || !world.hasTemplate(kTemplate)) return nullptr;
    engine::GameObject* o = world.instantiate(kTemplate, ball.gameObject().position(), 0);
    if (!o) return nullptr;
    // The animal of the ball's decoration (its first art layer).
    if (const auto& settings = player::LevelEditorBase::THIS()) {
        auto it = settings->decorations.find(k->prefab);
        // Without a matching decoration the animal keeps the template's picture, animal_2.
        if (it != settings->decorations.end() && !it->second.empty())
            if (engine::GameObject* animal = o->findChild("Body/Animal"))
                if (auto* s = animal->getComponent<engine::SpriteRenderer>()) s->setArt(it->second.front());
    }
    return o->getComponent<Cub>();
}

void Cub::start() {
    if (util::GameSounds* bank = util::GameSounds::Instance()) {
        bank->playClip("pops");
        // The count is tested first, so that no index is drawn for an empty set of clips.
        if (const int babies = bank->clipCount("baby"); babies > 0)
            bank->playClipOf("baby", world().engine().effectsRandom().range(0, babies));
    }
    randomPos = {engine::Vec3{0.9f, -3.5f, 0}, engine::Vec3{3.08f, -2.7f, 0}};
    startCoroutine(Fall());
}

engine::Task Cub::Fall() {
    // The landing spot and the voice are looks only: drawn from the effects generator, so that
    // rescuing an animal never changes the balls the game deals.
    engine::Random& rng = world().engine().effectsRandom();
    const float x = rng.range(randomPos[0].x, randomPos[1].x);
    const float y = rng.range(randomPos[0].y, randomPos[1].y);
    targetPos = {x, y, 0};
    const int order = drawingOrder(x, y);
    // Only the parachute and the animal, the children of the body, get this order; the shadow
    // hangs on the root and keeps its own.
    if (!gameObject().children().empty())
        for (engine::GameObject* child : gameObject().children().front()->children())
            if (auto* s = child->getComponent<engine::SpriteRenderer>()) s->setSortingOrder(order);
    const engine::Vec3 from = gameObject().position();
    float elapsed = 0;
    while (elapsed < kFallSeconds) {
        co_await engine::physicsStep();
        elapsed += world().engine().fixedDeltaTime();
        // After 1.05 seconds the object is halfway; the cap keeps the last step, which may pass
        // 2.1 seconds, from going beyond the target.
        gameObject().setPosition(engine::lerp(from, targetPos, std::min(elapsed / kFallSeconds, 1.0f)));
    }
    Land();
}

void Cub::Land() {
    landed = true;
    if (engine::Animator* a = anim.get()) a->setTrigger("idle");
    if (engine::GameObject* s = shadow.get()) s->setActive(true);
    if (engine::GameObject* p = parachute.get()) p->setActive(false);
    gameObject().setPosition(targetPos);
    gameObject().setRotation(0);
}

}  // namespace field
