#pragma once
// A ball of the field: its kind (colour, type, power-up, picture, decoration), whether it counts
// toward the level goal, its colliders and the flags the flight, matching and falling routines
// share. Balls resting in the field have a box collider and no body; a ball made for the launcher
// gets a dynamic body and waits on the launcher layer.
//
// This file holds what building the field needs; the flight, seating, ripple and removal
// routines live here too once the shooting is built.

#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "field/GameTypes.h"

namespace engine {
class GameObject;
class Physics;
class World;
class Animator;
}

namespace field {

class Square;
struct ItemKind;

class Ball : public engine::Component {
public:
    // Physics layers of the field, by number; their names are registered with registerLayers.
    static constexpr int kBallLayer = 9;       // "Ball": resting balls
    static constexpr int kMeshLayer = 10;      // "Mesh": cell colliders
    static constexpr int kFallingLayer = 13;   // falling balls
    static constexpr int kNewBallLayer = 17;   // "NewBall": launcher balls
    static void registerLayers(engine::Physics& physics);

    // The plain ball object: sprite, box and circle colliders, this component; tag "Ball".
    static engine::GameObject* makeDefault(engine::World& world);
    static constexpr float kSpriteSize = 0.66f;

    // Raised at every launch.
    static inline engine::UiEvent<> OnThrew;
    // Raised for every ball removed, with its colour.
    static inline engine::UiEvent<ItemColor> OnDestroy;
    // Whether balls carry the symbol of their colour (the colour-symbol setting).
    static inline bool showSymbols = true;

    // The kind; set through setItemKind.
    const ::field::ItemKind* ItemKind = nullptr;
    const ::field::ItemKind* itemKind() const { return ItemKind; }
    void setItemKind(const ::field::ItemKind* k);
    ItemColor color() const;

    bool isTarget = false;
    Powerups powerUp = Powerups::NONE;
    bool newBall = false;
    bool launched = false;
    bool setTarget = false;
    engine::Vec3 target{};
    engine::Vec3 meshPos{-1000, -1000, -10};
    engine::Handle<Square> square;
    engine::Handle<Square> targetSquare;
    int num = 0;
    bool findMesh = false;
    bool stopedBall = false;
    bool NotSorting = false;
    bool animStarted = false;
    bool falling = false;
    int fireBallLimit = 10;
    int scoreCombo = 1;
    std::vector<engine::Handle<Ball>> nearBalls;
    std::vector<engine::Handle<engine::GameObject>> decorations;
    engine::Handle<engine::Animator> anim;

    bool Destroyed() const { return destroyed_; }
    void setDestroyed(bool value);

    // Prepares a ball the builder has just created: a launcher ball (newball) or a field ball.
    void SetupBall(bool newball, int row, const ::field::ItemKind* itemKind);
    // Fits the box collider to the cell that takes the ball (the cells at the row ends).
    void SetupCollider();
    // Draws the decorations just above the ball.
    void SortDecorations();

protected:
    void onEnable() override;

private:
    void attachDecoration(const ::field::ItemKind& k);
    void applySymbol();
    engine::Task CubIdle();

    bool destroyed_ = false;
    bool idleRunning_ = false;
};

}  // namespace field
