/*
 * Runs a menu panel: it animates the window and dimmer in when the object is enabled and out when
 * it closes, and holds the actions its buttons call. Enabling resets the flags, refreshes the
 * labels and starts the opening, which ends in OnFinished. closePanel plays the way out and
 * deactivates the object, and onDisable then cancels what still runs and puts the window back at
 * rest. Several actions branch on the panel object's name, so one component serves many panels.
 * Prices, gems and lives come from economy, and state changes go to GameFlow as events.
 */
#include "flow/AnimationManager.h"

#include <memory>
#include <cstdlib>
#include <string>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "engine/World.h"
#include "field/LevelData.h"
#include "flow/GameEvent.h"
#include "flow/MenuComplete.h"
#include "flow/MenuEconomy.h"
#include "flow/MenuManager.h"
#include "flow/MenuPlay.h"
#include "flow/MusicPlayer.h"
#include "flow/PreWinBanner.h"
#include "flow/SoundBase.h"

namespace flow {

const char* buyCoinShopTypeName(BuyCoinShopType t) {
    switch (t) {
        case BuyCoinShopType::MainMenu: return "MainMenu";
        case BuyCoinShopType::BuyLife: return "BuyLife";
        case BuyCoinShopType::BuyBoost: return "BuyBoost";
        case BuyCoinShopType::FailBanner: return "FailBanner";
    }
    // Reached by a value outside the enumerators, which then reads as the main menu's.
    return "MainMenu";
}

namespace {

engine::PreferenceStore& prefs() { return engine::engine().prefs(); }

// Index 0 sounds as a panel opens and 1 as it closes.
void swish(int index) {
    if (SoundBase* bank = SoundBase::Instance()) bank->PlayOneShot(bank->swish, index);
}

int chosenLevel() { return prefs().getInt("OpenLevel", 1); }

// Every component of type T on `o` and under it, hidden ones included.
template <class T, class Fn>
void forEachBelow(engine::GameObject* o, Fn fn) {
    for (T* c : o->getComponents<T>()) fn(*c);
    for (engine::GameObject* child : o->children()) forEachBelow<T>(child, fn);
}

// Searches depth first and skips `o` itself: a child's whole subtree comes before its next
// sibling, so among equal names the first in that order wins.
engine::GameObject* findBelow(engine::GameObject* o, std::string_view name) {
    for (engine::GameObject* child : o->children()) {
        if (child->name() == name) return child;
        if (engine::GameObject* found = findBelow(child, name)) return found;
    }
    return nullptr;
}

// A panel without this label is left alone, so onEnable can offer the same names to every panel.
void setLabel(engine::GameObject* panel, std::string_view name, int value) {
    if (engine::GameObject* o = findBelow(panel, name))
        if (auto* t = o->getComponent<engine::Text>()) t->setText(std::to_string(value));
}

// Why the gem shop opened, in the player's words.
std::string reasonText(BuyCoinShopType type) {
    switch (type) {
        case BuyCoinShopType::FailBanner:
            return "You need " + std::to_string(economy::failedCost()) + " gems to keep playing.";
        case BuyCoinShopType::BuyLife:
            return "You need " + std::to_string(economy::costIfRefill()) + " gems to refill your lives.";
        case BuyCoinShopType::BuyBoost: return "You need a few more gems for this boost.";
        // No shortage to explain here, so this case leaves the switch for the general line below.
        case BuyCoinShopType::MainMenu: break;
    }
    return "Gems buy extra moves, lives and boosts.";
}

// A sound switch: the marker shows while the sound is off.
bool markerShowing(engine::GameObject* marker) { return marker && marker->activeSelf(); }

}  // namespace

void AnimationManager::playClick() {
    if (SoundBase* bank = SoundBase::Instance()) bank->PlayOneShot(bank->click);
}

// Renaming a panel object changes which branches it takes in CloseMenu, Play, BuyGems and ShowAds.
bool AnimationManager::named(const char* name) const { return gameObject().name() == name; }

// The part that moves. It may be nullptr, and opening and closing then finish at once.
engine::GameObject* AnimationManager::window() const { return gameObject().findChild("Window"); }

engine::Image* AnimationManager::dimmer() const {
    engine::GameObject* d = gameObject().findChild("Dimmer");
    return d ? d->getComponent<engine::Image>() : nullptr;
}

// ---- showing and hiding ------------------------------------------------------------------------

void AnimationManager::onEnable() {
    closing_ = false;
    opened_ = false;
    // The last close left the buttons disabled, so a panel shown again needs them back.
    setButtonsEnabled(true);
    // The prices the panel shows are the settings' current ones.
    setLabel(&gameObject(), "PriceRefill", economy::costIfRefill());
    setLabel(&gameObject(), "GemsBalance", economy::gems());
    setLabel(&gameObject(), "LivesCount", economy::lives());
    setLabel(&gameObject(), "BoostCost", economy::boostPrice());
    // The text is chosen here, once per showing, so shopType has to be set before the panel is
    // enabled.
    if (engine::GameObject* reason = findBelow(&gameObject(), "Reason"))
        if (auto* t = reason->getComponent<engine::Text>()) t->setText(reasonText(shopType));
    if (PlayOnShow) swish(0);
    startOpening();
}

void AnimationManager::onDisable() {
    auto& tweens = world().engine().tweens();
    tweens.cancel(windowTween_);
    tweens.cancel(dimTween_);
    windowTween_ = dimTween_ = 0;
    if (engine::GameObject* w = window()) {
        // A close leaves the window shrunk or off screen, and an opening cut short leaves it
        // midway. Both values are restored because startOpening sets just the one its motion uses:
        // Pop never touches the position, the slides never touch the scale.
        w->setLocalPosition({});
        w->setLocalScale({1, 1, 1});
    }
    closing_ = false;
}

void AnimationManager::startOpening() {
    auto& tweens = world().engine().tweens();
    if (engine::Image* d = dimmer()) {
        engine::Color c = d->color();
        // Cleared before the tween starts, so an alpha left by an interrupted fade doesn't flash.
        c.a = 0;
        d->setColor(c);
        // The fade takes 80 percent of the opening: with openSeconds at 0.5 it ends after 0.4
        // seconds, before the window comes to rest.
        fadeDimmer(*d, 0, dimAlpha, openSeconds * 0.8f, engine::Ease::OutQuad);
    }
    engine::GameObject* w = window();
    // With nothing to move, the panel counts as open at once, and OnFinished runs inside onEnable.
    if (!w) {
        opened_ = true;
        OnFinished();
        return;
    }
    engine::Handle<AnimationManager> self(this);
    // The tween may end after the panel is destroyed, hidden or already closing. Such a late
    // finish is dropped, so the stars or a banner don't start on a panel that is leaving.
    auto done = [self] {
        if (AnimationManager* m = self.get(); m && m->isActiveAndEnabled() && !m->closing_) {
            m->opened_ = true;
            m->OnFinished();
        }
    };
    switch (motion) {
        case Motion::Pop:
            // OutBack carries the scale a little past 1 before it settles there.
            w->setLocalScale({0.55f, 0.55f, 1});
            windowTween_ = tweens.scale(w, {1, 1, 1}, openSeconds, engine::Ease::OutBack, done);
            break;
        case Motion::SlideUp:
            w->setLocalPosition({0, -1600, 0});
            windowTween_ = tweens.moveLocal(w, {}, openSeconds, engine::Ease::OutCubic, done);
            break;
        case Motion::DropDown:
            w->setLocalPosition({0, 1500, 0});
            windowTween_ = tweens.moveLocal(w, {}, openSeconds, engine::Ease::OutBack, done);
            break;
        case Motion::SlideIn:
            // Enters from the left; closePanel sends it out on the opposite side, to +1400.
            w->setLocalPosition({-1400, 0, 0});
            windowTween_ = tweens.moveLocal(w, {}, openSeconds, engine::Ease::OutCubic, done);
            break;
        case Motion::Fade:
            // The window itself doesn't change in this motion. The value tween has an empty step
            // and serves as a timer, so done still comes after openSeconds while the dimmer does
            // the visible fading.
            windowTween_ = tweens.value(0, 1, openSeconds, engine::Ease::Linear, [](float) {}, done, &gameObject());
            break;
    }
}

void AnimationManager::setButtonsEnabled(bool on) {
    forEachBelow<engine::Button>(&gameObject(), [on](engine::Button& b) {
        // A button pressed to close the panel keeps its dip while the panel moves out; shown
        // again, every button starts at its full size.
        auto* r = b.gameObject().getComponent<engine::UiRect>();
        // Read before setEnabled, so that whatever that call does to the scale, the value written
        // back is the one the press left.
        const float dip = r ? r->feedbackScale() : 1.0f;
        b.setEnabled(on);
        if (r) r->setFeedbackScale(on ? 1.0f : dip);
    });
}

void AnimationManager::closePanel() {
    // A second close, or one on a hidden panel, is ignored; otherwise the sound and the motion
    // would start over.
    if (closing_ || !gameObject().activeInHierarchy()) return;
    closing_ = true;
    setButtonsEnabled(false);
    swish(1);
    auto& tweens = world().engine().tweens();
    // A running opening has to stop first, or it would pull the window back in while the close
    // moves it out.
    tweens.cancel(windowTween_);
    tweens.cancel(dimTween_);
    // A handle rather than a pointer, since the panel may be destroyed, as by a scene change,
    // before the tween ends.
    engine::Handle<engine::GameObject> panel(&gameObject());
    auto hide = [panel] {
        if (engine::GameObject* p = panel.get()) p->setActive(false);
    };
    // Starts from the present alpha, so closing halfway through the opening doesn't jump: a dimmer
    // at 0.3 goes from 0.3 to 0.
    if (engine::Image* d = dimmer()) fadeDimmer(*d, d->color().a, 0, closeSeconds, engine::Ease::InQuad);
    engine::GameObject* w = window();
    // Without a window the panel hides at once, and onDisable cancels the dimmer fade just
    // started.
    if (!w) {
        hide();
        return;
    }
    switch (motion) {
        case Motion::Pop:
            // Shrinks to 0.6 and then vanishes in one step, when hide deactivates the panel.
            windowTween_ = tweens.scale(w, {0.6f, 0.6f, 1}, closeSeconds, engine::Ease::InQuad, hide);
            break;
        case Motion::SlideUp:
            windowTween_ = tweens.moveLocal(w, {0, -1600, 0}, closeSeconds, engine::Ease::InQuad, hide);
            break;
        case Motion::DropDown:
            windowTween_ = tweens.moveLocal(w, {0, 1500, 0}, closeSeconds, engine::Ease::InQuad, hide);
            break;
        case Motion::SlideIn:
            windowTween_ = tweens.moveLocal(w, {1400, 0, 0}, closeSeconds, engine::Ease::InQuad, hide);
            break;
        case Motion::Fade:
            windowTween_ = tweens.value(1, 0, closeSeconds, engine::Ease::Linear, [](float) {}, hide, &gameObject());
            break;
    }
}

// Skips the sound and the motion. closing_ goes up first, so a close asked for during the
// deactivation returns at once; onDisable lowers it again.
void AnimationManager::hideNow() {
    closing_ = true;
    gameObject().setActive(false);
}

// Called when the opening ends, so what these components start plays on a window at rest. Each of
// them is optional.
void AnimationManager::OnFinished() {
    if (auto* complete = getComponent<MenuComplete>()) complete->OnAnimationFinished();
    if (auto* play = getComponent<MenuPlay>()) play->ShowStars();
    if (auto* banner = getComponent<PreWinBanner>()) banner->OnShown();
}

// ---- operations --------------------------------------------------------------------------------

void AnimationManager::PlaySoundButton() { playClick(); }

// The menu manager hears first, then GameFlow gets the events that fit, and the panel's motion
// starts last. The panel's name decides about ContinueDeclined and the map, while PauseClosed
// depends on the scene alone.
void AnimationManager::CloseMenu() {
    // closePanel has the same guard, but by then the click and the events would have gone out a
    // second time.
    if (closing_) return;
    // The menu manager hears of the close, the click sounds.
    if (engine::GameObject* parent = gameObject().parent())
        if (auto* manager = parent->getComponent<MenuManager>()) manager->OnCloseMenuEvent();
    playClick();
    // Declining the continue offer fails the level.
    if (named("PreFailedBanner")) util::GameFlow::tell(StateEvent::ContinueDeclined);
    // The win and game-over menus lead back to the map.
    if (named("MenuComplete") || named("MenuGameOver")) GoToMap();
    // In a level, a closed pause menu resumes play after a moment.
    if (world().sceneName() == "game") util::GameFlow::tell(StateEvent::PauseClosed);
    closePanel();
}

// Moving on is an ordinary close: CloseMenu is what takes the win menu to the map.
void AnimationManager::Next() {
    playClick();
    CloseMenu();
}

// The loading panel is shown before the scene change is asked for. Without a menu manager the map
// loads all the same.
void AnimationManager::GoToMap() {
    playClick();
    if (MenuManager::Instance()) MenuManager::Show(MenuManager::Instance()->Loading.get());
    world().loadScene("map");
}

void AnimationManager::Pause() {
    // Only from Playing: a shot under way finishes first, pausing it would resume play while the
    // ball still flies.
    util::GameFlow::tell(StateEvent::PauseAsked);
}

void AnimationManager::ShowMenu(engine::GameObject* panel) { MenuManager::Show(panel); }

void AnimationManager::ShowLoading(engine::GameObject* panel) { MenuManager::Show(panel); }

void AnimationManager::LoseLifeAndGoMap() {
    economy::spendLife(1);
    GoToMap();
}

// The panel's name picks the action: continue a failed level, return to the map or start the
// chosen level. On other panels the button just clicks.
void AnimationManager::Play() {
    playClick();
    if (named("PreFailedBanner")) {
        // Continue the failed level for gems.
        const int price = economy::failedCost();
        // Exactly the price is enough: at a price of 10, 10 gems buy the moves and leave 0, while
        // 9 open the gem shop and spend nothing.
        if (economy::gems() < price) {
            BuyGems();
            return;
        }
        economy::spendGems(price);
        // The moves go in before the event. mainscript reports OutOfMoves when play is on, no new
        // ball waits and the limit is 0 or less, so resuming first could lose the level again.
        field::LevelData::setLimitAmount(field::LevelData::LimitAmount() +
                                         static_cast<float>(economy::extraFailedMoves()));
        util::GameFlow::tell(StateEvent::MovesAdded);
        closePanel();
        // Sent after the spending, so the gem count reported is what remains.
        economy::report("gold_env", "get_more_ball", {chosenLevel(), economy::gems()});
    } else if (named("MenuGameOver") || named("PlayMain")) {
        GoToMap();
    } else if (named("MenuPlay")) {
        // Starting a level costs no life; failing it does.
        if (economy::lives() >= 1) {
            if (MenuManager::Instance()) MenuManager::Show(MenuManager::Instance()->Loading.get());
            world().loadScene("game");
            economy::report("main_func_env", "enter_game", {prefs().getInt("OpenLevel", 0)});
        } else {
            // Without a life the level isn't loaded; the life shop is offered instead.
            BuyLifeShop();
        }
    }
}

// The type passed on says why the shop opens: from the continue offer it is FailBanner, which
// reasonText words as the price to keep playing.
void AnimationManager::BuyGems() {
    playClick();
    if (MenuManager* manager = MenuManager::Instance())
        manager->ShowCurrencyShop(named("PreFailedBanner") ? BuyCoinShopType::FailBanner : BuyCoinShopType::MainMenu);
}

// At the cap there is nothing to refill, so the button just clicks: with a cap of 5, 4 lives open
// the shop and 5 don't.
void AnimationManager::BuyLifeShop() {
    playClick();
    if (economy::lives() < economy::capOfLife())
        if (MenuManager* manager = MenuManager::Instance()) manager->ShowLifeShop();
}

// Loads the current scene again. A life must be left, but none is taken here.
void AnimationManager::RestartLevel() {
    if (economy::lives() >= 1) {
        if (MenuManager::Instance()) MenuManager::Show(MenuManager::Instance()->Loading.get());
        world().loadScene(world().sceneName());
    } else {
        BuyLifeShop();
    }
}

void AnimationManager::PlayTutorial() { util::GameFlow::tell(StateEvent::TutorialClosed); }

// Continues without gems and by a fixed five moves, so a limit of 0 becomes 5. As in Play, the
// limit is raised before MovesAdded is told.
void AnimationManager::GoOnFailed() {
    field::LevelData::setLimitAmount(field::LevelData::LimitAmount() + 5);
    util::GameFlow::tell(StateEvent::MovesAdded);
    closePanel();
}

void AnimationManager::BuyLife(engine::GameObject* button) {
    playClick();
    // The price is what the player was shown.
    int price = economy::costIfRefill();
    // The label is looked up under the pressed button; if there is none, the price from economy
    // stands.
    if (engine::GameObject* label = button ? findBelow(button, "PriceRefill") : nullptr)
        if (auto* t = label->getComponent<engine::Text>()) price = std::atoi(t->text().c_str());
    // Too few gems open the gem shop and leave this panel as it is, with nothing spent.
    if (economy::gems() < price) {
        if (MenuManager* manager = MenuManager::Instance()) manager->ShowCurrencyShop(BuyCoinShopType::BuyLife);
        return;
    }
    economy::spendGems(price);
    economy::restoreLifes();
    economy::report("gold_env", "add_life", {chosenLevel(), economy::gems()});
    CloseMenu();
}

void AnimationManager::ShowAds() {
    // Closing the continue offer would send ContinueDeclined and fail the level, so nothing
    // happens there.
    if (named("PreFailedBanner")) return;
    CloseMenu();
}

// Ends in closePanel rather than CloseMenu, so no ContinueDeclined or PauseClosed goes out. This
// panel closes even when no game-over menu is found.
void AnimationManager::ShowGameOver() {
    if (SoundBase* bank = SoundBase::Instance()) bank->PlayOneShot(bank->gameOver);
    if (engine::GameObject* canvas = world().find("Canvas"))
        if (engine::GameObject* menu = canvas->findChild("MenuGameOver")) MenuManager::Show(menu);
    closePanel();
}

// Works as a toggle: a showing panel is closed, with its motion if it has an AnimationManager, and
// a hidden one is shown.
void AnimationManager::ShowSettings(engine::GameObject* panel) {
    playClick();
    if (!panel) return;
    if (MenuManager::isShowing(panel)) {
        if (auto* m = panel->getComponent<AnimationManager>()) m->closePanel();
        else panel->setActive(false);
    } else {
        MenuManager::Show(panel);
    }
}

// The marker is the switch's state. If it shows, the sound is off, so the call sets the volume to
// 1, hides the marker and stores 1. A null marker reads as sound on, so the call mutes.
void AnimationManager::SoundOff(engine::GameObject* marker) {
    SoundBase* bank = SoundBase::Instance();
    const bool turnOn = markerShowing(marker);
    if (bank) bank->setVolume(turnOn ? 1.0f : 0.0f);
    if (marker) marker->setActive(!turnOn);
    const int sound = turnOn ? 1 : 0;
    // mainscript::awake reads this key when a field starts and applies it as the volume, so it has
    // to stay 0 or 1.
    prefs().setInt("Sound", sound);
    prefs().flush();
    // The same pair of values mainscript::awake sets, so the switch and a fresh level agree.
    if (bank) bank->SetMixerFloat("soundVolume", sound != 0 ? 1.0f : -80.0f);
}

// Reads its marker as SoundOff does, but stores the volume as a float. The choice is stored even
// when the scene has no music player.
void AnimationManager::MusicOff(engine::GameObject* marker) {
    const bool turnOn = markerShowing(marker);
    const float volume = turnOn ? 1.0f : 0.0f;
    if (engine::GameObject* music = world().find(MusicPlayer::kObjectName))
        if (auto* player = music->getComponent<MusicPlayer>()) player->setVolume(volume);
    if (marker) marker->setActive(!turnOn);
    prefs().setFloat("Music", volume);
    prefs().flush();
}

void AnimationManager::Quit() {
    if (world().sceneName() == "game") {
        economy::addLife(1);
        GoToMap();
    } else {
        world().engine().requestQuit();
    }
}

namespace {
// The social actions of the running engine (none until the social layer starts).
AnimationManager::SocialActions socialActions() {
    // Returned by value, so a set replaced during a call doesn't vanish under the caller. With
    // none registered the copy is empty, and callers therefore test the single action before they
    // run it.
    const AnimationManager::SocialActions* held = engine::registered<AnimationManager::SocialActions>();
    return held ? *held : AnimationManager::SocialActions{};
}
}  // namespace

void AnimationManager::setSocialActions(SocialActions actions) {
    // The actions live in the engine's registry, so without an engine there is nowhere to keep
    // them and they are dropped.
    if (!engine::Engine::exists()) return;
    engine::engine().registry().own(std::make_unique<SocialActions>(std::move(actions)));
}

void AnimationManager::FaceBookLogin() {
    playClick();
    // Counts the press itself, whether or not a login action is set.
    economy::report("main_func_env", "click_fb_login", {chosenLevel()});
    if (const SocialActions social = socialActions(); social.login) social.login();
    else engine::Log::info("social login is not available in this build");
}

void AnimationManager::FaceBookLogout() {
    playClick();
    if (const SocialActions social = socialActions(); social.logout) social.logout();
    else engine::Log::info("social logout is not available in this build");
}

void AnimationManager::Share() {
    playClick();
    if (const SocialActions social = socialActions(); social.share) social.share();
    else engine::Log::info("sharing is not available in this build");
}

// Keeps the tween's id in dimTween_ so closePanel and onDisable can cancel it. A fade still
// running must be cancelled before the next one, as its id is overwritten here. Each step reads
// the colour afresh and changes the alpha alone, so a new tint set meanwhile survives.
void AnimationManager::fadeDimmer(engine::Image& dimmer, float from, float to, float seconds, engine::Ease ease) {
    engine::Handle<engine::Image> h(&dimmer);
    dimTween_ = world().engine().tweens().value(from, to, seconds, ease, [h](float a) {
        if (engine::Image* img = h.get()) {
            engine::Color col = img->color();
            col.a = a;
            img->setColor(col);
        }
    }, {}, &gameObject());
}

}  // namespace flow
