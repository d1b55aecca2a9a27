#pragma once
// The controller of the play field, on the main camera of the game scene. It owns the level's
// running score and stars, decides once a frame whether the level is won or lost, keeps the
// colours still on the field, holds the launcher while balls are removed or the field scrolls, and
// carries the per-shot state that the balls, the aim line and the power-ups share.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Registry.h"
#include "field/GameTypes.h"

namespace engine {
class GameObject;
}

namespace field {

class Ball;
struct LevelSession;
class Square;
class creatorBall;

class mainscript : public engine::Component {
public:
    // The scene's field controller (the registry's), or nullptr.
    static mainscript* Instance();
    // The level in play's score (0 outside the game scene; nothing is kept there).
    static int Score();
    static void setScore(int score);
    static void addScore(int points);
    // The colours still on the field; the launcher's balls draw from them.
    static const std::map<int, ItemColor>& colorsDict();
    // The aim line ignores the pointer (a tutorial step or a test holds it).
    static bool StopControl();
    static void setStopControl(bool on);

    int currentLevel = 1;
    int stars = 0;
    std::array<engine::Handle<engine::GameObject>, 3> starsObject;
    int ComboCount() const { return _ComboCount; }
    void setComboCount(int value);

    engine::Handle<engine::GameObject> newBall;
    bool block = false;
    bool blockCheckStarted = false;
    std::vector<engine::Handle<Ball>> destroyingBalls;
    float dropDownTime = 0;
    bool dropingDown = false;
    float deltaTime = 0;
    bool noSound = false;
    bool gameOver = false;
    bool gameOverShown = false;
    engine::Handle<::field::creatorBall> creatorBall;
    engine::Handle<engine::GameObject> TopBorder;
    engine::Handle<engine::GameObject> boxCatapult, boxFirst, boxSecond;
    engine::Handle<Ball> lauchingBall;
    std::array<engine::Handle<Ball>, 3> BallOnLine;
    std::array<engine::Handle<Ball>, 3>& ballOnLine() { return BallOnLine; }
    std::array<bool, 3> touchTheBorder{};
    std::array<Square*, 3> reverseMesh{};
    std::unordered_set<const Ball*> animTable;
    float lowerLineAngle = -2.5f;
    // Where the aim line of each shot index meets a side wall (the scene supplies the storage).
    std::vector<engine::Vec2> collidingPoints = std::vector<engine::Vec2>(3);
    // A swap of the launcher balls is moving.
    bool isAnimStarted = false;

    // Shared with the flight and removal of balls.
    engine::Handle<engine::GameObject> newBall2, checkBall, latestLaunchedBall;
    engine::Handle<engine::GameObject> Balls;  // the container of the resting balls
    std::vector<engine::Handle<Ball>> fixedBalls;
    bool isPaused = false;
    int TargetCounter = 0;
    int TargetCounter1() const { return TargetCounter; }
    void setTargetCounter1(int v) { TargetCounter = v; }

    // The score fraction the progress bar shows: score / star3, 0 when that is not a number.
    static float progressValue(int score, int star1, int star3);
    // Stars after a score, never fewer than `stars`.
    static int starsFor(int score, int stars, int star1, int star2, int star3);
    // The value handed to the progress bar in the last frame.
    float progress = 0;
    // The Round goal is reached once no ball but the centre ball is left on the field.
    bool onlyCentreBallLeft() const;

    Ball* createFirstBall(engine::Vec3 vector3);
    // Exchanges the catapult ball and the next ball (the swap button).
    void ChangeBoost();
    // Gives the ball in the catapult the power-up (a full lamp's tap).
    void SetPower(Powerups powerup);
    // Power-up effects, each a timed sequence on the controller that ends with its callback.
    void DestroyAround(Ball* thisBall, int radius, std::function<void()> callback);
    void GrowEffectPub(Ball* thisBall, std::function<void()> callback);
    void DestroyLine(Ball* ball, bool waterEffect, std::function<void()> callback);
    // The balls on the horizontal line through ball, ball first.
    std::vector<Ball*> GetLine(Ball* ball);
    // Balls fired and not yet seated or gone; the settling waits for them (a triple shot's three).
    std::vector<engine::Handle<Ball>> ballsInFlight;
    bool anyBallInFlight() const;
    void connectNearBallsGlobal();
    void SetColorsForNewBall();
    void GetColorsInGame();
    void getBallsForMesh();
    void BlockGame(ItemColor col);
    static bool findInArray(const std::vector<Ball*>& b, const Ball* destObj);
    void dropUp();
    void dropDown();
    void OnMoveFinished() { dropingDown = false; }
    void ExtraTimer(float sec, bool dowhile, std::function<void()> callback);

    // The work of every frame (the update calls it).
    void FrameUpdate();
    // Whether the press now held began in play and on the field, not on the pre-play banner, a
    // panel or a button: only such a press fires the ball when it is let go.
    bool pressBeganInPlay() const { return pressBeganInPlay_; }

    // The field's side and bottom limits for a flying ball (centre positions).
    float bottomBorder = -4.6f, leftBorder = -3.5f, rightBorder = 3.5f;
    // Removal and settling after a shot.
    std::vector<Ball*> controlArray;
    int countOfPreparedToDestroy = 0;
    engine::Handle<engine::GameObject> perfect;
    void destroyBallsArray(std::vector<Ball*> b, float speed, bool byPower, std::function<void()> callback);
    void DestroySingle(engine::GameObject* obj, float speed);
    void FallBalls(std::vector<Ball*>& b);
    // The support search of the settling, on the grid the resting balls make.
    void dropUnsupportedGroups(const ::field::creatorBall& builder);
    void SeekAndDestroyAloneBall();
    void destroyAllballs();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    bool pressBeganInPlay_ = false;
    engine::Task BlockerSequence();
    engine::Task DestroyCor(std::vector<engine::Handle<Ball>> b, std::size_t listed, bool byPower,
                            std::function<void()> callback);
    engine::Task SettleSequence();
    engine::Task BindBallsSequence();
    engine::Task ExtraTimerSequence(float sec, bool dowhile, std::function<void()> callback);
    engine::Task DestroyAroundCor(engine::Handle<Ball> thisBall, int radius, std::function<void()> callback);
    engine::Task GrowEffect(engine::Handle<Ball> thisBall, std::function<void()> callback);
    engine::Task WaterEffectCor(engine::Handle<Ball> target, std::vector<Square*> squares, std::function<void()> callback);
    bool removalPending() const;

    // Removal sequences and power-up effects under way (a removal list, a burn, a leaf column, a
    // flood): the field settles only once none is. Shared with the sequences, which may be ended
    // after this component.
    std::shared_ptr<int> effectsRunning_ = std::make_shared<int>(0);
    struct RunningEffect {
        explicit RunningEffect(std::shared_ptr<int> count) : count_(std::move(count)) { ++*count_; }
        ~RunningEffect() { --*count_; }
        RunningEffect(const RunningEffect&) = delete;
        RunningEffect& operator=(const RunningEffect&) = delete;
        std::shared_ptr<int> count_;
    };

    int _ComboCount = 0;
    bool isInstance_ = false;
    std::optional<engine::Registry::Entry<mainscript>> instanceEntry_;
    LevelSession* session_ = nullptr;  // the scene's, from awake on
    int destroyedListener_ = 0;
};

}  // namespace field
