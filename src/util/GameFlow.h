#pragma once
// What the folders below flow see of the game state: they read it and report what happened; flow's
// GameEvent decides what the state becomes (its transition table) and sits in the running engine's
// registry as the GameFlow while it lives. So the field, the profile and the rest never call up
// into flow, and a run without a GameEvent (a test of one component) reads Loading and changes
// nothing.

#include <string_view>

#include "engine/Engine.h"
#include "util/GameState.h"

namespace util {

// The happenings that change the game state, by who reports them.
enum class StateEvent {
    // The field.
    LevelOpened,   // the controller of the game scene starts
    FieldBuilt,    // the builder has laid out a round level (it needs no scroll)
    FieldInPlace,  // the first scroll has brought the built field into place
    ShotLaunched,  // a ball left the catapult
    FieldSettled,  // the shot's removals and falls are over
    GoalReached,   // the level's goal is complete
    OutOfMoves,    // no move is left and nothing is in flight
    // The profile.
    LevelChosen,  // a level of the map was clicked
    // The menus, banners and the tutorial.
    PauseAsked,        // the pause button
    PauseClosed,       // the pause menu closed: play resumes after a moment
    MovesAdded,        // moves were bought or granted on the continue offer: play resumes after a moment
    ContinueDeclined,  // the continue offer was closed without buying moves
    WinBannerShown,    // the win banner has played
    TutorialAsked,     // the pre-tutorial's button asks for the level's tutorial pages
    TutorialClosed,    // the tutorial (or a level without pages) lets play begin
    MapAsked,          // the play menu's close button on the map
    // Flow's own scenes and sequences.
    MapLoaded,          // the scene "map" has loaded
    ResumeDue,          // the moment after a closed menu has passed
    OutOfMovesGoalMet,  // the out-of-moves banner ended with the goal complete (the last shot did it)
    OutOfMovesLost,     // the out-of-moves banner ended with no move left
    WinBonusDone,       // the win sequence has thrown off every ball
};

std::string_view stateEventName(StateEvent e);

class GameFlow {
public:
    // The state now.
    virtual GameState currentState() const = 0;
    // Reports a happening; the state changes as the transition table says (or not at all).
    virtual void report(StateEvent e) = 0;

    // The running game's state (Loading when no GameEvent lives).
    static GameState state() {
        const GameFlow* flow = engine::registered<GameFlow>();
        return flow ? flow->currentState() : GameState::Loading;
    }
    // Reports to the running game's GameEvent; nothing happens when none lives.
    static void tell(StateEvent e) {
        if (GameFlow* flow = engine::registered<GameFlow>()) flow->report(e);
    }

protected:
    ~GameFlow() = default;
};

}  // namespace util
