#include "flow/GameEvent.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/LevelData.h"
#include "field/Square.h"
#include "field/mainscript.h"
#include "flow/MenuManager.h"
#include "flow/SoundBase.h"
#include "flow/Tutorial.h"
#include "player/BoostVariables.h"
#include "player/InitScript.h"
#include "player/SavedValues.h"

namespace flow {

namespace {

engine::PreferenceStore& prefs() { return engine::engine().prefs(); }

// "Canvas"/name, found even while it is hidden.
engine::GameObject* canvasChild(engine::World& world, std::string_view name) {
    engine::GameObject* canvas = world.find("Canvas");
    return canvas ? canvas->findChild(name) : nullptr;
}

void setCanvasChildActive(engine::World& world, std::string_view name, bool active) {
    if (engine::GameObject* o = canvasChild(world, name)) o->setActive(active);
}

void playSound(const SoundClip& (*pick)(SoundBase&)) {
    if (SoundBase* bank = SoundBase::Instance()) bank->PlayOneShot(pick(*bank));
}

}  // namespace

namespace {

struct StateEvents {
    GameEvent::OnStatusChanged status;
    GameEvent::GameStateEvents mapState;
    GameEvent::GameStateEvents enterGame;
};

StateEvents& stateEvents() {
    return engine::engine().registry().ownOnce<StateEvents>([] { return std::make_unique<StateEvents>(); });
}

}  // namespace

namespace {

// Every state, for a row that holds whatever the state is.
constexpr std::optional<GameState> kAnyState = std::nullopt;

struct Transition {
    StateEvent event;
    std::optional<GameState> from;  // kAnyState: every state not named by an earlier row
    std::optional<GameState> to;    // nullopt: the event changes nothing in that state
};

// Read top to bottom; the first row of the event whose `from` matches decides.
constexpr Transition kTransitions[] = {
    // The field.
    {StateEvent::LevelOpened, kAnyState, GameState::WaitForPopup},
    {StateEvent::FieldBuilt, kAnyState, GameState::PrePlayBanner},
    {StateEvent::FieldInPlace, GameState::WaitForPopup, GameState::PrePlayBanner},
    {StateEvent::ShotLaunched, GameState::WinProccess, std::nullopt},
    {StateEvent::ShotLaunched, kAnyState, GameState::BlockedGame},
    {StateEvent::FieldSettled, GameState::BlockedGame, GameState::Playing},
    {StateEvent::GoalReached, GameState::Playing, GameState::WinProccess},
    {StateEvent::GoalReached, GameState::BlockedGame, GameState::WinProccess},
    {StateEvent::OutOfMoves, GameState::Playing, GameState::OutOfMoves},
    // The profile.
    {StateEvent::LevelChosen, kAnyState, GameState::PlayMenu},
    // The menus, banners and the tutorial.
    {StateEvent::PauseAsked, GameState::Playing, GameState::Pause},  // a shot under way finishes first
    {StateEvent::PauseClosed, GameState::Pause, GameState::WaitAfterClose},
    {StateEvent::MovesAdded, kAnyState, GameState::WaitAfterClose},
    {StateEvent::ContinueDeclined, kAnyState, GameState::GameOver},
    {StateEvent::WinBannerShown, kAnyState, GameState::WinMenu},
    {StateEvent::TutorialAsked, kAnyState, GameState::Tutorial},
    {StateEvent::TutorialClosed, kAnyState, GameState::Playing},
    {StateEvent::MapAsked, kAnyState, GameState::Map},
    // Flow's own scenes and sequences.
    {StateEvent::MapLoaded, kAnyState, GameState::Map},
    {StateEvent::ResumeDue, kAnyState, GameState::Playing},
    {StateEvent::OutOfMovesGoalMet, kAnyState, GameState::WinProccess},
    {StateEvent::OutOfMovesLost, kAnyState, GameState::PreFailed},
    {StateEvent::WinBonusDone, kAnyState, GameState::WinBanner},
};

}  // namespace

std::optional<GameState> nextState(GameState now, StateEvent e) {
    for (const Transition& t : kTransitions)
        if (t.event == e && (!t.from || *t.from == now)) return t.to;
    return std::nullopt;
}

void GameEvent::report(StateEvent e) {
    // The play menu shows the chosen level's goal: its file is read (and a fault in it logged) first.
    if (e == StateEvent::LevelChosen) field::LevelData::GetTargetOnLevel(prefs().getInt("OpenLevel", 1));
    if (const std::optional<GameState> next = nextState(gameStatus, e)) setStatus(*next);
}

GameEvent::OnStatusChanged& GameEvent::OnStatus() { return stateEvents().status; }
GameEvent::GameStateEvents& GameEvent::OnMapState() { return stateEvents().mapState; }
GameEvent::GameStateEvents& GameEvent::OnEnterGame() { return stateEvents().enterGame; }

GameState GameEvent::GameStatus() {
    const GameEvent* live = Instance();
    return live ? live->gameStatus : GameState::Loading;
}

void GameEvent::setGameStatus(GameState s) {
    if (GameEvent* live = Instance()) live->setStatus(s);
}

void GameEvent::awake() {
    if (Instance() && Instance() != this) {
        engine::Log::info("a second GameEvent on \"" + gameObject().name() + "\" removes its object");
        world().destroy(&gameObject());
        return;
    }
    instanceEntry_.emplace(world().engine().registry(), this);
    flowEntry_.emplace(world().engine().registry(), this);
}

void GameEvent::onEnable() {
    if (!instanceEntry_) return;
    sceneListener_ = world().onSceneLoaded([this](const std::string& scene) { onSceneLoaded(scene); });
}

void GameEvent::onDisable() {
    if (sceneListener_) world().removeSceneLoadedListener(sceneListener_);
    sceneListener_ = 0;
    // Left in the middle of the bonus (back key, closed window, a signal): the score it added
    // so far is kept too.
    if (winSequenceRunning_) StoreWin();
    winSequenceRunning_ = false;
}

void GameEvent::StoreWin() {
    prefs().setInt("Won", 1);
    if (field::mainscript* ms = field::mainscript::Instance()) {
        // The controller counts its stars after its goal check in the same frame: take them from
        // the score as it stands, so a threshold crossed by the winning shot is not missed.
        const int earned = field::mainscript::starsFor(field::mainscript::Score(), ms->stars, field::LevelData::Settings().stars.star1,
                                                       field::LevelData::Settings().stars.star2, field::LevelData::Settings().stars.star3);
        const std::string stars = starsKey(ms->currentLevel);
        if (player::savedStars(prefs(), ms->currentLevel) < earned) prefs().setInt(stars, earned);
        const std::string score = scoreKey(ms->currentLevel);
        if (player::savedScore(prefs(), ms->currentLevel) < field::mainscript::Score())
            prefs().setInt(score, field::mainscript::Score());
    }
    prefs().flush();
}

void GameEvent::onDestroy() {
    flowEntry_.reset();
    instanceEntry_.reset();
}

void GameEvent::update() {
    // The developer keys of the editor build (win, lose, clear, one move) are not part of a
    // player's build.
}

void GameEvent::onSceneLoaded(const std::string& scene) {
    if (scene == "map") {
        report(StateEvent::MapLoaded);
    } else if (scene == "game") {
        if (OnEnterGame().listenerCount() > 0) OnEnterGame().invoke();
    }
}

// What entering a state does, beside telling the listeners: the second half of the table above.
// Each returns the state that is then announced and stored (the tutorial request plays on).
GameState GameEvent::enterState(GameState s) {
    struct OnEntry {
        GameState state;
        GameState (GameEvent::*enter)();
    };
    static constexpr OnEntry kOnEntry[] = {
        {GameState::Map, &GameEvent::enterMap},
        {GameState::OutOfMoves, &GameEvent::enterOutOfMoves},
        {GameState::GameOver, &GameEvent::enterGameOver},
        {GameState::WinProccess, &GameEvent::enterWin},
        {GameState::Tutorial, &GameEvent::enterTutorial},
    };
    for (const OnEntry& e : kOnEntry)
        if (e.state == s) return (this->*e.enter)();
    return s;
}

GameState GameEvent::enterMap() {
    if (prefs().getInt("Won") == 1) {
        prefs().setInt("Won", 0);
        prefs().flush();
        // The last level of the map was just won: congratulations.
        const int levels = levelsOnMap(world());
        if (levels > 0 && levels < prefs().getInt("OpenLevel", 1) + 1 && MenuManager::Instance())
            MenuManager::Instance()->ShowCongratulations();
        else
            engine::Log::info("");
    }
    if (OnMapState().listenerCount() > 0) OnMapState().invoke();
    return GameState::Map;
}

GameState GameEvent::enterOutOfMoves() {
    startCoroutine(OutOfMovesSequence());
    return GameState::OutOfMoves;
}

GameState GameEvent::enterGameOver() {
    player::BoostVariables::current().ResetBoosts();
    return GameState::GameOver;
}

GameState GameEvent::enterWin() {
    player::BoostVariables::current().ResetBoosts();
    if (!winStarted) {
        // The result is stored before anything else happens: the bonus that follows takes
        // seconds, and a win must not depend on sitting through it.
        StoreWin();
        startCoroutine(WinSequence());
    }
    return GameState::WinProccess;
}

GameState GameEvent::enterTutorial() {
    gameStatus = GameState::Playing;
    if (field::mainscript::Instance() && Tutorial::levelHasPages(field::mainscript::Instance()->currentLevel))
        ShowTutorial();
    return GameState::Playing;
}

void GameEvent::setStatus(GameState s) {
    if (s != gameStatus) {
        s = enterState(s);
        engine::Log::info(std::string("game state ") + std::string(gameStateName(s)));
        if (OnStatus().listenerCount() > 0) OnStatus().invoke(s);
    }
    if (s == GameState::WaitAfterClose) startCoroutine(WaitAfterCloseSequence());
    gameStatus = s;
}

void GameEvent::ShowTutorial() {
    if (MenuManager::Instance()) MenuManager::Instance()->ShowTutorial();
}

int GameEvent::levelsOnMap(const engine::World& world) {
    // The map's level buttons are named "Level1", "Level2", ... in path order.
    int n = 0;
    while (world.find("Level" + std::to_string(n + 1))) ++n;
    return n;
}

void GameEvent::ShowPreTutorial() { setCanvasChildActive(world(), "PreTutorial", true); }

engine::Task GameEvent::WaitAfterCloseSequence() {
    co_await engine::seconds(kResumeSeconds);
    report(StateEvent::ResumeDue);
}

engine::Task GameEvent::OutOfMovesSequence() {
    playSound([](SoundBase& b) -> const SoundClip& { return b.OutOfMoves; });
    setCanvasChildActive(world(), "OutOfMoves", true);
    co_await engine::seconds(1.5f);
    setCanvasChildActive(world(), "OutOfMoves", false);
    // The last shot's burn or fall may have completed the goal while the banner showed.
    if (field::LevelData::CheckTargetComplete()) report(StateEvent::OutOfMovesGoalMet);
    else if (field::LevelData::LimitAmount() <= 0) report(StateEvent::OutOfMovesLost);
    co_await engine::seconds(0.1f);
}

engine::Task GameEvent::WinSequence() {
    engine::World& w = world();
    // A life for the win; the banner; the winning sound.
    winStarted = true;
    winSequenceRunning_ = true;
    if (player::InitScript::Instance()) player::InitScript::Instance()->AddLife(1);
    setCanvasChildActive(w, "LevelCleared", true);
    if (engine::GameObject* music = w.find("Music")) music->setActive(false);
    playSound([](SoundBase& b) -> const SoundClip& { return b.winSound; });
    co_await engine::seconds(1.0f);

    // The resting field balls start falling.
    for (engine::GameObject* o : w.findAllWithTag("Ball"))
        if (field::Ball* ball = o->getComponent<field::Ball>(); ball && !ball->enabled()) ball->StartFall();
    co_await engine::seconds(1.0f);
    // Every ball under "-Ball" falls too; those still there after the launcher loop fall again.
    std::vector<engine::Handle<field::Ball>> underField;
    if (engine::GameObject* meshes = w.find("-Ball"))
        for (engine::GameObject* child : std::vector<engine::GameObject*>(meshes->children()))
            if (field::Ball* ball = child->getComponent<field::Ball>()) {
                underField.emplace_back(ball);
                ball->StartFall();
            }

    // Every move left throws one launcher ball off the screen.
    for (;;) {
        field::mainscript* ms = field::mainscript::Instance();
        engine::GameObject* catapult = ms ? ms->boxCatapult.get() : nullptr;
        field::Square* cell = catapult ? catapult->getComponent<field::Square>() : nullptr;
        if (cell && cell->Busy()) {
            co_await engine::seconds(0.1f);
            field::LevelData::setLimitAmount(field::LevelData::LimitAmount() - 1);
            field::Ball* ball = cell->Busy();
            cell->setBusy(nullptr);
            if (ball) {
                if (ms->Balls) ball->gameObject().setParent(ms->Balls.get());
                ball->gameObject().setTag("Ball");
                ball->PushBallAFterWin();
            }
            co_await engine::endOfFrame();
        } else {
            co_await engine::endOfFrame();
        }
        if (field::LevelData::LimitAmount() <= 0) {
            for (auto& h : underField)
                if (field::Ball* ball = h.get()) ball->StartFall();
            break;
        }
        // Without launcher cells that refill the catapult no move can be spent: go on to the end.
        if (!cell) break;
    }

    // Clear-out: every ball still tagged "Ball" that is not falling is tagged "Destroy" and
    // thrown off the screen.
    for (;;) {
        if (w.findAllWithTag("Ball").empty()) {
            co_await engine::seconds(1.0f);
            break;
        }
        co_await engine::seconds(0.1f);
        for (engine::GameObject* o : w.findAllWithTag("Ball")) {
            field::Ball* ball = o->getComponent<field::Ball>();
            if (ball && ball->falling) continue;
            o->setTag("Destroy");
            if (ball) ball->PushBallAFterWin();
        }
    }

    // The banner moment; the score the bonus added is kept (the win itself was stored when
    // the goal was reached).
    report(StateEvent::WinBonusDone);
    playSound([](SoundBase& b) -> const SoundClip& { return b.aplauds; });
    StoreWin();
    winSequenceRunning_ = false;
    setCanvasChildActive(w, "LevelCleared", false);
    report(StateEvent::WinBannerShown);
}

}  // namespace flow
