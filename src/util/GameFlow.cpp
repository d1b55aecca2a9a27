/*
 * Gives each state event its name as text, spelled exactly like the enumerator. The names are
 * string literals, so a returned view stays valid for the whole run.
 */
#include "util/GameFlow.h"

namespace util {

std::string_view stateEventName(StateEvent e) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point to
    // an event added without a name here.
    switch (e) {
        case StateEvent::LevelOpened: return "LevelOpened";
        case StateEvent::FieldBuilt: return "FieldBuilt";
        case StateEvent::FieldInPlace: return "FieldInPlace";
        case StateEvent::ShotLaunched: return "ShotLaunched";
        case StateEvent::FieldSettled: return "FieldSettled";
        case StateEvent::GoalReached: return "GoalReached";
        case StateEvent::OutOfMoves: return "OutOfMoves";
        case StateEvent::LevelChosen: return "LevelChosen";
        case StateEvent::PauseAsked: return "PauseAsked";
        case StateEvent::PauseClosed: return "PauseClosed";
        case StateEvent::MovesAdded: return "MovesAdded";
        case StateEvent::ContinueDeclined: return "ContinueDeclined";
        case StateEvent::WinBannerShown: return "WinBannerShown";
        case StateEvent::TutorialAsked: return "TutorialAsked";
        case StateEvent::TutorialClosed: return "TutorialClosed";
        case StateEvent::MapAsked: return "MapAsked";
        case StateEvent::MapLoaded: return "MapLoaded";
        case StateEvent::ResumeDue: return "ResumeDue";
        case StateEvent::OutOfMovesGoalMet: return "OutOfMovesGoalMet";
        case StateEvent::OutOfMovesLost: return "OutOfMovesLost";
        case StateEvent::WinBonusDone: return "WinBonusDone";
    }
    // Reached only by a value that matches no enumerator, such as one cast from a stray integer.
    return "unknown";
}

}  // namespace util
