#pragma once
// A ball of the field: its kind (colour, type, power-up, picture, decoration), whether it counts
// toward the level goal, its colliders and the flags the flight, matching and falling routines
// share. Balls resting in the field have a box collider and no body; a ball made for the launcher
// gets a dynamic body and waits on the launcher layer.
//
// Building and kinds live in Ball.cpp; the flight, seating and ripple in BallFlight.cpp; matching,
// removal and falling in BallMatch.cpp.

#include <functional>
#include <string>
#include <unordered_set>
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
class Collider;
}

namespace field {

class Square;
struct ItemKind;

class Ball final : public engine::Component {
public:
    // Physics layers of the field, by number; their names are registered with registerLayers.
    static constexpr int kBallLayer = 9;       // "Ball": resting balls
    static constexpr int kMeshLayer = 10;      // "Mesh": cell colliders
    static constexpr int kFallingLayer = 13;   // falling balls
    static constexpr int kNewBallLayer = 17;   // "NewBall": launcher balls
    // How far (world units) a stopped shot looks for a free cell before it is lost.
    static constexpr float kCellSearchGiveUp = 3.0f;
    static void registerLayers(engine::Physics& physics);

    // The plain ball object: sprite, box and circle colliders, this component; tag "Ball".
    static engine::GameObject* makeDefault(engine::World& world);
    static constexpr float kSpriteSize = 0.66f;

    // The level's ball events (BallEvents): the session's, so their listeners go with the scene.
    // Raised at every launch.
    static engine::UiEvent<>& OnThrew();
    // Raised for every ball removed, with its colour.
    static engine::UiEvent<ItemColor>& OnDestroy();
    // Whether balls carry the symbol of their colour: the player's colour-symbol setting (stored
    // under kSymbolsKey), as the level in play took it at its start or as it was changed since.
    static constexpr const char* kSymbolsKey = "ColorSymbols";
    static bool showSymbols();
    static void setShowSymbols(bool shown);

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

    // Flight state.
    engine::Vec2 worldPos{};
    engine::Vec2 speed{250, 250};
    float mTouchOffsetX = 0, mTouchOffsetY = 0;
    float xOffset = 0, yOffset = 0;
    float startTime = 0;
    engine::Vec3 dropTarget{};
    engine::Vec3 startPos{};
    engine::Handle<Ball> targetBall;
    bool touchTheBorder = false;
    engine::Handle<engine::GameObject> Meshes;
    float bottomBorder = -4.6f, leftBorder = -3.5f, rightBorder = 3.5f;
    bool isPaused = false;
    bool touchBegin = false;
    bool fireBall = false;  // piercing: no ball kind sets it, a ball template may
    std::vector<engine::Handle<Ball>> fireballArray;
    // Matching state.
    bool colorBoost = false;
    bool destroyStarted = false;
    bool disableBasicExplosion = false;
    // The mass of a flying ball: the launch force (aim minus origin, times 10, over one step)
    // gives it a speed of roughly 15-20 for an ordinary aim.
    static constexpr float kFlightMass = 0.05f;

    bool Destroyed() const { return destroyed_; }
    void setDestroyed(bool value);

    // Prepares a ball the builder has just created: a launcher ball (newball) or a field ball.
    void SetupBall(bool newball, int row, const ::field::ItemKind* itemKind);
    // Fits the box collider to the cell that takes the ball (the cells at the row ends).
    void SetupCollider();
    // Draws the decorations just above the ball.
    void SortDecorations();

    // Flight and seating.
    void StartBall(engine::Vec3 worldPos, Ball* targetBall_, bool touchTheBorder, bool loseMove);
    void StopBall(bool pulltoMesh, engine::GameObject* otherBall);
    // The two side balls of a triple shot, along aim lines 1 and 2; they cost no move.
    void FireTripleSideBalls();
    // Ends a fired ball that left the field without a seat.
    void LoseShot();
    Square* SetMesh(engine::Collider* obj, Square* busyMesh);
    void triggerEnter();
    void SwitchVelocity();
    // A piercing ball (fireBall) going through a ball: removes it while its limit lasts.
    void Pierce(engine::GameObject& other);
    void AfterStopBall();
    void CheckBallCrossedBorder();
    void PushBallAFterWin();
    void ExplEffect();
    void PlayHitAnim(engine::Vec3 newBallPos, std::unordered_set<const Ball*>& animTable);
    void PlayHitAnimCorStart(engine::Vec3 newBallPos, float force, std::unordered_set<const Ball*>& animTable);

    // Matching, removal and falling.
    void DestroyMatchColors();
    void checkNearestColor(std::function<void()> callback);
    void checkNextNearestColor(std::vector<Ball*>& b, int counter);
    static bool ColorComparision(const Ball& ball, ItemColor color, bool boost);
    void connectNearBalls();
    void destroy(bool destroyAnyway = false, const std::vector<Powerups>* disablePower = nullptr,
                 std::function<void()> callback = {});
    void PopupScore(int value, engine::Vec3 pos);
    engine::Color GetScoreColor() const;
    void StartFall();
    void CheckNearBreakable();
    void OpenBreakableBall();
    // Power-ups.
    Powerups PowerUp() const { return powerUp; }
    // Stores the power-up and takes the Extra kind that carries it, with its decoration.
    void setPowerUp(Powerups p);
    void SetPower(Powerups p) { setPowerUp(p); }
    // Shows or hides the ball with its decorations (a burn or a flood covers it before removal).
    void setShown(bool shown);
    // The ball whose row a water ball floods (see the source for the order of the candidates).
    Ball* WaterTarget();
    void ExecutePowerup(std::function<void()> callback);
    void FindLight(Ball* ball);
    void ExecutPowerupsAround(std::function<void()> callback);
    // A boost bought for the launcher ball; the colour-ball boost makes it a wildcard.
    void SetBoost(BoostType boostType);
    static constexpr const char* kColorBoostArt = "ball_rainbow";
    // Whether a power-up ball of the field touches this one.
    bool touchesPowerUpBall() const;
    bool executed = false;
    void FlyToTarget();

protected:
    void onEnable() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    // Takes this ball off the controller's list of balls being removed.
    void leaveRemovalList();
    void attachDecoration(const ::field::ItemKind& k);
    void applySymbol();
    engine::Task pullToMesh(engine::Handle<engine::GameObject> otherBall, std::function<void()> callback);
    engine::Task DetectSquare(engine::Vec2 dir);
    engine::Task HitRipple(engine::Vec3 newBallPos, float force);
    engine::Task FlyToTargetCor();
    engine::Task PushCor();

    bool destroyed_ = false;
};

}  // namespace field
