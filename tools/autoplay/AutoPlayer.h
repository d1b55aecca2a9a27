#pragma once
// An automated player for the shipped levels. It plays the real game scene through the pointer, as
// a player would: for every shot it follows the aim line a pointer would give (straight or off one
// side wall) to the ball or top edge it meets, takes the free cell there as the landing cell, and
// scores the landing by the balls it would remove and drop and by the level's goal. It may swap the
// launcher balls when the next one lands better, taps a full lamp, and it can also play to lose (shots into the
// empty side of the field).
//
// Every step uses fixed waits, so a run is one script of `shoot`, `click Change`, `until Playing`
// and `wait` lines that the scripted driver replays to the same end.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "field/AimGeometry.h"

namespace engine {
class Engine;
class GameObject;
class World;
}

namespace autoplay {

enum class Goal { Win, Lose };

struct Shot {
    engine::Vec2 aim;
    bool swapFirst = false;
    bool closeTutorialFirst = false;  // the tutorial panel was showing and was closed
    std::string lampFirst;            // the full lamp tapped before the shot, if any
};

struct PlayResult {
    std::vector<Shot> shots;
    std::string finalState;  // the game state name at the end
    std::string stopReason;  // why the player stopped shooting
    bool won = false;
    bool lost = false;
    int score = 0;
    int stars = 0;
    int movesLimit = 0;  // the moves the level started with
    int movesLeft = 0;   // the moves left when the level ended (before a win turns them into bonus)
    int ballsLeft = 0;   // the balls seated on the field at the end, a round field's centre ball aside
};

class AutoPlayer {
public:
    // `frame` advances the game one frame (the game's own step when it runs in the game binary);
    // by default the engine's.
    explicit AutoPlayer(engine::Engine& engine, std::function<void()> frame = {});

    // Plays the level already open in the engine's game scene until it is won or lost, or until
    // `maxShots` shots have been fired.
    PlayResult play(Goal goal, int maxShots = 80);

    // The script lines that replay `result` from the level's opening (after `until Playing`).
    static std::string script(const PlayResult& result);

    // Steps of a session outside the field, each also written as its script line to `out`:
    // `click NAME` (false when no such button is showing), `wait S`, and `until STATE` (false when
    // the state is not reached within `limit` game seconds).
    bool click(const char* button, std::string& out);
    void wait(float seconds, std::string& out);
    bool until(const char* state, float limit, std::string& out);

    // What the aim line of `shot` meets on the live field, as plain geometry (AimGeometry.h): the
    // boxes on the ball and border layers. Nothing when a collider there is not a plain box; the
    // player then follows the line with the physics query (followLineWithPhysics), as it did
    // before the geometry was its own.
    static std::optional<field::aim::AimScene> aimScene(engine::World& world, const engine::GameObject& shot);
    std::optional<engine::Vec2> followLineWithPhysics(engine::Vec2 from, engine::Vec2 dir, const engine::GameObject& shot);

    // Seconds waited after every shot has settled, before the next decision.
    static constexpr float kSettleWait = 0.8f;
    // Game seconds a shot may take to settle before the player reports the game as stuck.
    static constexpr float kReadyTimeout = 60.0f;

private:
    struct Landing {
        engine::Vec2 aim;
        float value = -1;
    };
    std::optional<Landing> bestLanding(bool catapultBall, Goal goal);

    static engine::Vec2 asScripted(engine::Vec2 aim);
    bool waitUntilReady();
    bool pressIfShowing(const char* button, float thenWait);
    const char* useFullLamp();
    void waitSeconds(float seconds);
    void fire(engine::Vec2 aim);

    void step() { frame_(); }

    engine::Engine& engine_;
    std::function<void()> frame_;
    std::string stuck_;  // what held the game, when it did not return to Playing
};

}  // namespace autoplay
