// The transition table: what each reported happening makes of each state, and that a report goes
// through the same setter as every other change (the listeners still read the previous state).

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "flow/GameEvent.h"
#include "util/GameFlow.h"

namespace flow {
namespace {

// Compares the lookup nextState with a list of expected rows, then follows reports through
// GameFlow into a live state holder. The lookup answers with an optional: the state to go to, or
// nothing when the happening is ignored in that state. A sweep over events and states finds an
// event that no state reacts to or that has no name. The last test records pairs from a status
// listener, which shows for each report whether it was announced or dropped.
constexpr std::optional<GameState> kNoChange = std::nullopt;

// One expectation: while the state is now, event must lead to next, and an empty next means that
// the event is ignored.
struct Row {
    GameState now;
    StateEvent event;
    std::optional<GameState> next;
};

// Accepted events stand beside ignored ones, since both matter: FieldSettled turns BlockedGame
// back into Playing but leaves WinProccess alone, so a shot that settles after the goal does not
// undo the win. A shot during BlockedGame answers BlockedGame, which differs from no change here,
// though the setter tells nobody about an equal state. Pairs that are not listed are not checked
// by this list.
const std::vector<Row> kRows = {
    {GameState::Loading, StateEvent::LevelOpened, GameState::WaitForPopup},
    {GameState::Map, StateEvent::LevelOpened, GameState::WaitForPopup},
    {GameState::Loading, StateEvent::FieldBuilt, GameState::PrePlayBanner},
    {GameState::WaitForPopup, StateEvent::FieldBuilt, GameState::PrePlayBanner},
    {GameState::WaitForPopup, StateEvent::FieldInPlace, GameState::PrePlayBanner},
    {GameState::Playing, StateEvent::FieldInPlace, kNoChange},
    {GameState::Playing, StateEvent::ShotLaunched, GameState::BlockedGame},
    {GameState::WaitForTarget2, StateEvent::ShotLaunched, GameState::BlockedGame},
    {GameState::BlockedGame, StateEvent::ShotLaunched, GameState::BlockedGame},
    {GameState::WinProccess, StateEvent::ShotLaunched, kNoChange},
    {GameState::BlockedGame, StateEvent::FieldSettled, GameState::Playing},
    {GameState::Playing, StateEvent::FieldSettled, kNoChange},
    {GameState::WinProccess, StateEvent::FieldSettled, kNoChange},
    {GameState::OutOfMoves, StateEvent::FieldSettled, kNoChange},
    {GameState::Playing, StateEvent::GoalReached, GameState::WinProccess},
    {GameState::BlockedGame, StateEvent::GoalReached, GameState::WinProccess},
    {GameState::OutOfMoves, StateEvent::GoalReached, kNoChange},
    {GameState::Pause, StateEvent::GoalReached, kNoChange},
    {GameState::WinProccess, StateEvent::GoalReached, kNoChange},
    {GameState::Playing, StateEvent::OutOfMoves, GameState::OutOfMoves},
    {GameState::BlockedGame, StateEvent::OutOfMoves, kNoChange},
    {GameState::Map, StateEvent::LevelChosen, GameState::PlayMenu},
    {GameState::Playing, StateEvent::PauseAsked, GameState::Pause},
    {GameState::BlockedGame, StateEvent::PauseAsked, kNoChange},
    {GameState::WaitAfterClose, StateEvent::PauseAsked, kNoChange},
    {GameState::Pause, StateEvent::PauseClosed, GameState::WaitAfterClose},
    {GameState::Playing, StateEvent::PauseClosed, kNoChange},
    {GameState::WaitAfterClose, StateEvent::PauseClosed, kNoChange},
    {GameState::PreFailed, StateEvent::MovesAdded, GameState::WaitAfterClose},
    {GameState::PreFailed, StateEvent::ContinueDeclined, GameState::GameOver},
    {GameState::WinBanner, StateEvent::WinBannerShown, GameState::WinMenu},
    {GameState::PrePlayBanner, StateEvent::TutorialAsked, GameState::Tutorial},
    {GameState::Playing, StateEvent::TutorialClosed, GameState::Playing},
    {GameState::PlayMenu, StateEvent::MapAsked, GameState::Map},
    {GameState::Loading, StateEvent::MapLoaded, GameState::Map},
    {GameState::WaitAfterClose, StateEvent::ResumeDue, GameState::Playing},
    {GameState::OutOfMoves, StateEvent::OutOfMovesGoalMet, GameState::WinProccess},
    {GameState::OutOfMoves, StateEvent::OutOfMovesLost, GameState::PreFailed},
    {GameState::WinProccess, StateEvent::WinBonusDone, GameState::WinBanner},
    {GameState::WinBanner, StateEvent::WinBannerShown, GameState::WinMenu},
};

TEST(GameStateTable, EachHappeningLeadsWhereTheTableSays) {
    for (const Row& r : kRows) {
        // Adds the state and event names to a failure message, which would otherwise not say which
        // row failed.
        SCOPED_TRACE(std::string(gameStateName(r.now)) + " x " + std::string(util::stateEventName(r.event)));
        // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
        EXPECT_EQ(nextState(r.now, r.event), r.next);
    }
}

TEST(GameStateTable, EveryHappeningChangesSomeStateAndHasAName) {
    // The loop relies on WinBonusDone being the last enumerator and on values without gaps; an
    // event added behind it would not be covered until this bound is moved.
    for (int e = 0; e <= static_cast<int>(StateEvent::WinBonusDone); ++e) {
        const auto event = static_cast<StateEvent>(e);
        bool leadsSomewhere = false;
        // The size of the name list serves as the number of states, so a state without an entry
        // there would be left out of the sweep.
        for (std::size_t s = 0; s < kGameStateNames.size(); ++s)
            leadsSomewhere = leadsSomewhere || nextState(static_cast<GameState>(s), event).has_value();
        EXPECT_TRUE(leadsSomewhere) << util::stateEventName(event);
        EXPECT_NE(util::stateEventName(event), "unknown") << e;
    }
}

TEST(GameStateTable, AReportGoesThroughTheSetterAndItsListeners) {
    engine::Engine eng;
    // Without a holder in the world the state reads as Loading.
    EXPECT_EQ(util::GameFlow::state(), GameState::Loading);
    util::GameFlow::tell(StateEvent::LevelOpened);  // no GameEvent: nothing to change, nothing breaks
    EXPECT_EQ(util::GameFlow::state(), GameState::Loading);

    auto* holder = eng.world().createObject("GameEvent")->addComponent<GameEvent>();
    struct Seen {
        GameState before;
        GameState told;
        // Lets the two vectors be compared as a whole, so a missing, extra or misplaced
        // announcement fails as well as a wrong value.
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    const int id = GameEvent::OnStatus().addListener([&seen](GameState s) { seen.push_back({GameEvent::GameStatus(), s}); });
    GameEvent::setGameStatus(GameState::Playing);
    util::GameFlow::tell(StateEvent::ShotLaunched);
    util::GameFlow::tell(StateEvent::OutOfMoves);  // not while a shot is under way
    util::GameFlow::tell(StateEvent::FieldSettled);
    util::GameFlow::tell(StateEvent::GoalReached);
    // The callback refers to the local vector, so it is removed before that vector goes out of
    // scope.
    GameEvent::OnStatus().removeListener(id);

    // Five calls give four pairs: OutOfMoves arrives while the state is BlockedGame and is
    // dropped, so FieldSettled still finds BlockedGame as the previous state.
    const std::vector<Seen> expected = {{GameState::Loading, GameState::Playing},
                                        {GameState::Playing, GameState::BlockedGame},
                                        {GameState::BlockedGame, GameState::Playing},
                                        {GameState::Playing, GameState::WinProccess}};
    EXPECT_EQ(seen, expected);
    // The holder's own field and the static reader must agree on the final state.
    EXPECT_EQ(holder->gameStatus, GameState::WinProccess);
    EXPECT_EQ(util::GameFlow::state(), GameState::WinProccess);
}

}  // namespace
}  // namespace flow
