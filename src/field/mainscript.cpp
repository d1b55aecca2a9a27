#include "field/mainscript.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/PreferenceStore.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "field/Ball.h"
#include "field/LevelData.h"
#include "field/LevelSessionHolder.h"
#include "field/ProgressBarScript.h"
#include "engine/SpriteRenderer.h"
#include "field/ColorManager.h"
#include "field/Square.h"
#include "field/bouncer.h"
#include "field/creatorBall.h"
#include "util/GameFlow.h"
#include "util/GameSounds.h"
#include "player/InitScript.h"

namespace field {

using util::GameState;

namespace {

engine::PreferenceStore& prefs() { return engine::engine().prefs(); }

}  // namespace

float mainscript::progressValue(int score, int star1, int star3) {
    return rules::progressValue(score, {.star1 = star1, .star2 = 0, .star3 = star3});
}

int mainscript::starsFor(int score, int stars, int star1, int star2, int star3) {
    return rules::starsFor(score, stars, {.star1 = star1, .star2 = star2, .star3 = star3});
}

void mainscript::awake() {
    // One controller per scene.
    if (Instance() && Instance() != this) {
        engine::Log::info("a second field controller removes its object");
        world().destroy(&gameObject());
        return;
    }
    instanceEntry_.emplace(world().engine().registry(), this);
    isInstance_ = true;
    engine::Log::info("field controller on \"" + gameObject().name() + "\"");
    // Per-shot slots.
    BallOnLine = {};
    touchTheBorder = {};
    // A profile, when the scene has none.
    if (!world().findObjectOfType<player::InitScript>()) gameObject().addComponent<player::InitScript>();
    // The level in play: the scene's session (a field assembled without the game scene gets one).
    session_ = &sessionFor(gameObject());
    currentLevel = prefs().getInt("OpenLevel", 1);
    animTable.clear();
    // Sound on or off.
    if (util::GameSounds* bank = util::GameSounds::Instance()) {
        const int sound = prefs().getInt("Sound");
        bank->setVolume(static_cast<float>(sound));
        bank->SetMixerFloat("soundVolume", sound != 0 ? 1.0f : -80.0f);
    }
    // The builder.
    if (engine::GameObject* creator = world().find("Creator")) creatorBall = creator->getComponent<::field::creatorBall>();
}

void mainscript::start() {
    if (!isInstance_) return;
    session_->score = 0;
    if (prefs().getInt("noSound") == 1) noSound = true;
    util::GameFlow::tell(util::StateEvent::LevelOpened);
    destroyedListener_ = Ball::OnDestroy().addListener([this](ItemColor c) { BlockGame(c); }, this);
    prefs().setInt("Won", 0);
    prefs().flush();
}

void mainscript::onDestroy() {
    Ball::OnDestroy().removeListener(destroyedListener_);
    instanceEntry_.reset();
}

mainscript* mainscript::Instance() { return engine::registered<mainscript>(); }

int mainscript::Score() {
    const LevelSession* s = liveSession();
    return s ? s->score : 0;
}

void mainscript::setScore(int score) {
    if (LevelSession* s = liveSession()) s->score = score;
}

void mainscript::addScore(int points) {
    if (LevelSession* s = liveSession()) s->addScore(points);
}

const std::map<int, ItemColor>& mainscript::colorsDict() {
    static const std::map<int, ItemColor> none;
    const LevelSession* s = liveSession();
    return s ? s->coloursInPlay : none;
}

bool mainscript::StopControl() {
    const LevelSession* s = liveSession();
    return s && s->stopControl;
}

void mainscript::setStopControl(bool on) {
    if (LevelSession* s = liveSession()) s->stopControl = on;
}

bool mainscript::onlyCentreBallLeft() const {
    engine::GameObject* container = world().find("-Ball");
    if (!container) return false;
    // Only the balls resting on the field count: a fired ball that came to a stop away from it (a
    // triple shot's side ball past a round field) is no part of it and would keep the cleared
    // field from being won.
    for (engine::GameObject* child : container->children()) {
        if (child->isDestroyed() || child->compareTag("centerball") || child->layer() != Ball::kBallLayer) continue;
        if (auto* b = child->getComponent<Ball>(); b && !b->Destroyed()) return false;
    }
    return true;
}

void mainscript::update() { FrameUpdate(); }

void mainscript::FrameUpdate() {
    engine::Engine& eng = world().engine();
    // Smoothed frame time.
    deltaTime += (eng.deltaTime() - deltaTime) * 0.1f;
    if (eng.input().pointerPressedThisFrame()) {
        const GameState atPress = util::GameFlow::state();
        pressBeganInPlay_ = (atPress == GameState::Playing || atPress == GameState::WaitForTarget2) &&
                            !eng.input().pressBeganOverInterface();
    }
    // This component's own sounds (the combo clips) stay silent while noSound is set.
    // The back key returns to the map from the game, and quits elsewhere.
    if (eng.input().backPressedThisFrame()) {
        if (world().sceneName() == "game") world().loadScene("map");
        else eng.requestQuit();
    }
    // The game-over flag is seen once it is set.
    if (gameOver) gameOverShown = true;
    // A pending re-binding of the cells.
    if (dropDownTime != 0 && eng.time() > dropDownTime) {
        dropDownTime = 0;
        getBallsForMesh();
    }

    // Win and loss. The Round goal counts once only the centre ball is left, and a Round level
    // is won like every other.
    const GameState state = util::GameFlow::state();
    const TargetType goal = LevelData::GetTarget();
    const bool built = creatorBall && creatorBall->levelLoaded;
    // The last shot's effects may still be clearing the field while the out-of-moves banner
    // shows: what they finish counts toward the goal then too.
    const bool settled = state == GameState::Playing || state == GameState::OutOfMoves;
    if (built && goal == TargetType::Round && settled && onlyCentreBallLeft()) LevelData::OnlyCentreBallLeft();
    // A Top field with no ball left has its top row cleared, even when some of its balls went
    // without leaving a star (a flood or a fall that takes the whole field at once).
    if (built && goal == TargetType::Top && settled && onlyCentreBallLeft() &&
        LevelData::GetTargetCount() < LevelData::GetTotalTargetCount())
        LevelData::AddTargetCount(LevelData::GetTotalTargetCount() - LevelData::GetTargetCount());
    // A goal reached on a field with no ball left can earn no more score: the first star is given,
    // so the level is won instead of spending its moves on an empty field until it is lost.
    if (built && settled && !block && stars == 0 && LevelData::CheckTargetComplete(1) && onlyCentreBallLeft())
        stars = 1;
    if (built && LevelData::CheckTargetComplete() && (state == GameState::Playing || state == GameState::BlockedGame)) {
        util::GameFlow::tell(util::StateEvent::GoalReached);
    } else if (built && state == GameState::Playing && !block) {
        if (LevelData::CheckTargetComplete()) util::GameFlow::tell(util::StateEvent::GoalReached);
        else if (LevelData::LimitAmount() <= 0 && !newBall) util::GameFlow::tell(util::StateEvent::OutOfMoves);
    }

    // The progress bar (its display component, ProgressBarScript, shows this value once it
    // exists; until then the head-up display reads `progress`).
    const rules::StarThresholds& thresholds = session_->settings.stars;
    progress = rules::progressValue(session_->score, thresholds);
    if (ProgressBarScript* bar = ProgressBarScript::Instance()) bar->UpdateDisplay(progress);

    // The stars earned, and their marks.
    stars = rules::starsFor(session_->score, stars, thresholds);
    const int marks[3] = {thresholds.star1, thresholds.star2, thresholds.star3};
    for (std::size_t i = 0; i < starsObject.size(); ++i)
        if (engine::GameObject* mark = starsObject[i].get()) mark->setActive(session_->score >= marks[i]);
}

void mainscript::setComboCount(int value) {
    _ComboCount = value;
    if (value < 1 || noSound) return;
    util::GameSounds* bank = util::GameSounds::Instance();
    if (!bank) return;
    bank->playClipOf("combo", std::min(std::max(value - 1, 0), 4));
    if (value >= 6) bank->playClipOf("combo", 3);
}

Ball* mainscript::createFirstBall(engine::Vec3 vector3) {
    engine::GameObject* creator = world().find("Creator");
    auto* builder = creator ? creator->getComponent<::field::creatorBall>() : nullptr;
    if (!builder) return nullptr;
    return builder->createBall(vector3, ItemColor::random, true, 1, nullptr);
}

void mainscript::connectNearBallsGlobal() {
    fixedBalls.clear();
    for (engine::GameObject* o : world().findAllWithTag("Ball"))
        if (auto* b = o->getComponent<Ball>()) fixedBalls.emplace_back(b);
    for (const auto& h : fixedBalls)
        if (Ball* b = h.get(); b && b->gameObject().layer() == Ball::kBallLayer) b->connectNearBalls();
}

void mainscript::GetColorsInGame() {
    session_->coloursInPlay.clear();
    const int newBallLayer = world().engine().physics().layerByName("NewBall");
    int key = 0;
    for (engine::GameObject* o : world().findAllWithTag("Ball")) {
        auto* b = o->getComponent<Ball>();
        if (!b || !b->ItemKind) continue;
        const ItemTypes type = b->ItemKind->itemType;
        if (type != ItemTypes::Simple && type != ItemTypes::Cub) continue;
        const ItemColor c = b->ItemKind->color;
        if (c == ItemColor::Unbreakable || b->Destroyed() || o->layer() == newBallLayer) continue;
        const bool known = std::any_of(session_->coloursInPlay.begin(), session_->coloursInPlay.end(), [c](const auto& e) { return e.second == c; });
        if (!known) session_->coloursInPlay[key++] = c;
    }
}

void mainscript::SetColorsForNewBall() {
    GetColorsInGame();
    // A ball whose colour has left the field takes one still in play.
    Ball* b = lauchingBall.get();
    if (!b || session_->coloursInPlay.empty()) return;
    const ItemColor own = b->color();
    for (const auto& entry : session_->coloursInPlay)
        if (entry.second == own) return;
    const int pick = world().engine().random().range(0, static_cast<int>(session_->coloursInPlay.size()));
    auto it = session_->coloursInPlay.begin();
    std::advance(it, pick);
    if (auto* recolour = b->getComponent<ColorManager>()) recolour->SetColor(it->second);
}

void mainscript::ChangeBoost() {
    Square* catapult = boxCatapult ? boxCatapult->getComponent<Square>() : nullptr;
    Square* second = boxSecond ? boxSecond->getComponent<Square>() : nullptr;
    if (!catapult || !second) return;
    Ball* current = catapult->Busy();
    Ball* next = second->Busy();
    if ((current && current->powerUp != Powerups::NONE) || isAnimStarted || !next) return;
    if (engine::GameObject* effect = catapult->aim_boost_effect.get()) effect->setActive(false);
    if (util::GameSounds* bank = util::GameSounds::Instance(); bank && bank->clipCount("swish") > 0) bank->playClipOf("swish", 0);
    Square::setWaitForAnim(true);
    auto* nextSprite = next->getComponent<engine::SpriteRenderer>();
    if (current) {
        auto* currentSprite = current->getComponent<engine::SpriteRenderer>();
        if (currentSprite && nextSprite) {
            const int order = currentSprite->sortingOrder();
            currentSprite->setSortingOrder(nextSprite->sortingOrder());
            nextSprite->setSortingOrder(order);
        }
        current->newBall = false;
    }
    isAnimStarted = true;
    engine::Tweens& tweens = world().engine().tweens();
    tweens.move(&next->gameObject(), boxCatapult->position(), bouncer::kMoveSeconds, engine::Ease::Linear,
                [h = engine::Handle<bouncer>(next->getComponent<bouncer>())] {
                    if (h) h->newBall();
                });
    if (current)
        tweens.move(&current->gameObject(), boxSecond->position(), bouncer::kMoveSeconds, engine::Ease::Linear,
                    [h = engine::Handle<bouncer>(current->getComponent<bouncer>())] {
                        if (h) h->OnTransFinished();
                    });
    else
        isAnimStarted = false;
    second->busy = current;
    catapult->busy = next;
    lauchingBall = next;
}

void mainscript::getBallsForMesh() { startCoroutine(BindBallsSequence()); }

engine::Task mainscript::BindBallsSequence() {
    const engine::LayerMask balls = engine::layerBit(Ball::kBallLayer);
    for (engine::GameObject* cell : world().findAllWithTag("Mesh")) {
        auto* sq = cell->getComponent<Square>();
        if (!sq) continue;
        for (engine::Collider* c : world().engine().physics().overlapCircleAll(cell->position().xy(), 0.1f, balls)) {
            if (sq->Busy()) continue;
            Ball* b = c->gameObject().getComponent<Ball>();
            if (!b || !sq->takesByContact(*b)) continue;
            sq->setBusy(b);
            if (auto* mover = b->getComponent<bouncer>()) mover->offset = sq->offset;
        }
    }
    co_await engine::seconds(0.2f);
}

void mainscript::BlockGame(ItemColor /*col*/) {
    block = true;
    // Only the blocker clears `block`, so one must run whenever it is set: a ball removed outside
    // a removal list (caught by a pot, struck by a power-up) would otherwise hold the loss check
    // off for good.
    const bool scrolling = creatorBall && creatorBall->levelMoving;
    if (!blockCheckStarted || scrolling) startCoroutine(BlockerSequence());
}

bool mainscript::removalPending() const {
    for (const auto& h : destroyingBalls) {
        const Ball* b = h.get();
        if (!b || !b->ItemKind) continue;
        if (b->ItemKind->color != ItemColor::Unbreakable && !b->Destroyed()) return true;
    }
    return false;
}

engine::Task mainscript::BlockerSequence() {
    blockCheckStarted = true;
    bool pending = true;
    for (;;) {
        const bool scrolling = creatorBall && creatorBall->levelMoving;
        if (!pending && !scrolling && util::GameFlow::state() != GameState::BlockedGame) break;
        co_await engine::endOfFrame();
        pending = removalPending();
    }
    blockCheckStarted = false;
    // The hold ends without a change of state. It ends only once no shot is under way (a shot's
    // settle sets Playing itself), so any other state came meanwhile and stays: setting Playing
    // here would open play under the pre-play banner or the pause menu, and pull a won level out of
    // its win sequence or its win menu into a second win.
    destroyingBalls.clear();
    block = false;
}

bool mainscript::findInArray(const std::vector<Ball*>& b, const Ball* destObj) {
    return std::find(b.begin(), b.end(), destObj) != b.end();
}

void mainscript::dropUp() {
    if (dropingDown) return;
    if (creatorBall) creatorBall->AddMesh();
    dropingDown = true;
    if (engine::GameObject* meshes = world().find("-Meshes"))
        world().engine().tweens().move(meshes, meshes->position() + engine::Vec3{0, 0.5f, 0}, 0.3f, engine::Ease::Linear,
                                       [h = engine::Handle<mainscript>(this)] {
                                           if (h) h->OnMoveFinished();
                                       });
}

void mainscript::dropDown() {
    dropingDown = true;
    connectNearBallsGlobal();
    // Each resting ball moves down one row into the cell below it.
    for (const auto& h : fixedBalls) {
        Ball* b = h.get();
        if (!b || b->gameObject().layer() != Ball::kBallLayer) continue;
        if (auto* mover = b->getComponent<bouncer>()) mover->dropDown();
    }
    if (creatorBall) creatorBall->createRow(0);
}

void mainscript::ExtraTimer(float sec, bool dowhile, std::function<void()> callback) {
    startCoroutine(ExtraTimerSequence(sec, dowhile, std::move(callback)));
}

engine::Task mainscript::ExtraTimerSequence(float sec, bool dowhile, std::function<void()> callback) {
    if (dowhile) {
        if (callback) callback();
        co_await engine::seconds(sec);
    } else {
        co_await engine::seconds(sec);
        if (callback) callback();
    }
}

}  // namespace field
