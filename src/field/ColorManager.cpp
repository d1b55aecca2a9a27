/*
 * Changes a ball's kind or picture and removes a fallen ball. The colour overload and the random
 * change both end in the ball's setItemKind(), whereas the number overload leaves the kind alone
 * and only refreshes the sprite. update() works apart from them and looks only at parent and
 * height.
 */
#include "field/ColorManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/ItemKind.h"
#include "field/creatorBall.h"
#include "player/LevelEditorBase.h"

namespace field {

void ColorManager::SetColor(ItemColor color) {
    engine::Log::info(std::string("Replace color ") + std::string(colorName(color)));
    BallType = static_cast<int>(color);
    Ball* ball = getComponent<Ball>();
    const player::LevelEditorBase* settings = player::LevelEditorBase::THIS();
    if (!ball || !settings) return;
    // The first match in table order wins; with none, the ball keeps its kind.
    for (const ItemKind& k : settings->items) {
        if (k.color == color && k.itemType == ItemTypes::Simple) {
            ball->setItemKind(&k);
            return;
        }
    }
}

void ColorManager::SetColor(int color) {
    BallType = color;
    const Ball* ball = getComponent<Ball>();
    auto* sprite = getComponent<engine::SpriteRenderer>();
    if (ball && sprite && ball->ItemKind && !ball->ItemKind->sprite.empty()) sprite->setArt(ball->ItemKind->sprite);
}

void ColorManager::ChangeRandomColor() {
    Ball* ball = getComponent<Ball>();
    if (!ball) return;
    for (auto& h : ball->decorations)
        if (engine::GameObject* d = h.get()) world().destroy(d);
    // This comes before the builder is looked up, so without one the ball still loses its
    // decorations.
    ball->decorations.clear();
    const creatorBall* builder = creatorBall::Instance();
    if (!builder) return;
    if (const ItemKind* k = builder->GetItemKindByColor(builder->GetRandomColor())) ball->setItemKind(k);
}

void ColorManager::update() {
    engine::GameObject& o = gameObject();
    if (!o.parent() && o.position().y <= kRemoveBelowY && !o.isDestroyed()) world().destroy(&o);
}

}  // namespace field
