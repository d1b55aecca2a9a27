#pragma once
// The holder of the one game state of a scene. Reading the state is free; every change goes
// through the GameStatus setter, which performs the change's own side effects (the win and
// out-of-moves sequences, the return to the map, the tutorial request) and then tells the
// listeners of OnStatus. Each scene carries its own GameEvent; the live one is Instance(), the
// one in the engine's registry.
//
// The order inside the setter matters: listeners are told before the new state is stored, so a
// listener that reads GameStatus still sees the previous state.

#include <optional>
#include <string>

#include "engine/Canvas.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "flow/GameState.h"
#include "player/SavedValues.h"
#include "util/GameFlow.h"

namespace flow {

// Preference keys of a level's best result (the profile's table of keys).
using player::scoreKey;
using player::starsKey;

using util::StateEvent;

// The state a reported happening leads to from `now`; nullopt when it changes nothing there. This
// is the game's whole transition table (GameEvent.cpp): the field, the profile, the menus and
// flow's own sequences all change the state through it. setGameStatus stays as the direct setter
// (tests put a scene straight into a state with it).
std::optional<GameState> nextState(GameState now, StateEvent e);

class GameEvent : public engine::Component, public util::GameFlow {
public:
    // Multicast events; listeners add themselves when enabled and remove themselves when disabled
    // (or pass their component as owner, so a listener whose owner is gone is dropped).
    using OnStatusChanged = engine::UiEvent<GameState>;
    using GameStateEvents = engine::UiEvent<>;

    // The live instance (nullptr when none).
    static GameEvent* Instance() { return engine::registered<GameEvent>(); }
    // The events belong to the running engine, not to one scene's GameEvent: a listener added
    // before a scene's GameEvent exists still hears it, and none outlives the engine.
    // Raised after every change of state, with the new state.
    static OnStatusChanged& OnStatus();
    // Raised when the state becomes Map.
    static GameStateEvents& OnMapState();
    // Raised when the scene "game" has loaded.
    static GameStateEvents& OnEnterGame();

    // The state of the live instance (Loading when there is none).
    static GameState GameStatus();
    // Sets the state of the live instance; nothing happens when there is none.
    static void setGameStatus(GameState s);

    // The GameFlow of the folders below: the state, and the happenings the table turns into one.
    GameState currentState() const override { return gameStatus; }
    void report(StateEvent e) override;

    GameState gameStatus = GameState::Loading;
    bool winStarted = false;

    // Keeps the level's result: "Won", the best stars and the best score of the level in play,
    // each only raised, flushed at once. Called the moment the goal is reached (so a game closed
    // or killed during the bonus keeps its win), when the bonus ends and when the scene is left
    // with the bonus still running.
    static void StoreWin();

    // The tutorial panel of the menu controller.
    void ShowTutorial();
    // How many levels the map of the scene shows (0 outside the map).
    static int levelsOnMap(const engine::World& world);
    // Shows "Canvas"/"PreTutorial".
    void ShowPreTutorial();

    // How long the resume after a closed menu waits.
    static constexpr float kResumeSeconds = 1.0f;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;

private:
    void setStatus(GameState s);
    GameState enterState(GameState s);
    GameState enterMap();
    GameState enterOutOfMoves();
    GameState enterGameOver();
    GameState enterWin();
    GameState enterTutorial();
    engine::Task WaitAfterCloseSequence();
    engine::Task WinSequence();
    engine::Task OutOfMovesSequence();
    void onSceneLoaded(const std::string& scene);

    std::optional<engine::Registry::Entry<GameEvent>> instanceEntry_;
    std::optional<engine::Registry::Entry<util::GameFlow>> flowEntry_;
    bool winSequenceRunning_ = false;
    int sceneListener_ = 0;
};

}  // namespace flow
