#include "player/InitScript.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "player/DateText.h"
#include "player/LevelEditorBase.h"
#include "player/PlayerProfile.h"
#include "player/SavedValues.h"
#include "services/FirebaseManager.h"
#include "util/GameFlow.h"
#include "util/GameSounds.h"
#include "util/LevelInPlay.h"
#include "util/SceneMusic.h"

namespace player {

namespace {

engine::PreferenceStore& prefs() { return engine::engine().prefs(); }

util::SceneMusic* sceneMusic(engine::World& world) {
    engine::GameObject* music = world.find(util::SceneMusic::kObjectName);
    return music ? music->getComponent<util::SceneMusic>() : nullptr;
}

}  // namespace

void InitScript::awake() {
    engine::engine().registry().set<InitScript>(this);
    // The settings object, once per run.
    if (!LevelEditorBase::THIS()) LevelEditorBase::Create(services::FirebaseManager::Instance()->fiveBallPrice);
    // Tuning from the settings, read first: the cap and the refill period bound the stored values.
    PlayerProfile& profile = PlayerProfile::current();
    if (LevelEditorBase* settings = LevelEditorBase::THIS()) {
        profile.SetCapOfLife(settings->CapOfLife);
        TotalTimeForRestLifeHours = settings->TotalTimeForRestLifeHours;
        TotalTimeForRestLifeMin = settings->TotalTimeForRestLifeMin;
        TotalTimeForRestLifeSec = settings->TotalTimeForRestLifeSec;
    }
    // The stored profile, each value within its range. Lives above the cap are lowered (and
    // stored) by GetLife, as the lives label asks each frame.
    profile.Load(RefillPeriodSeconds());
    ForgetAMissingLevel();
    // The first launch starts a fresh profile with music and sound on.
    if (prefs().getInt("Lauched") == 0) {
        profile.StartFresh(LevelEditorBase::THIS() ? LevelEditorBase::THIS()->FirstGems : 20);
        prefs().setInt("Lauched", 1);
        prefs().setFloat("Music", 1.0f);
        prefs().setInt("Sound", 1);
        prefs().flush();
    }
    // The saved volumes.
    if (util::SceneMusic* music = sceneMusic(world())) music->setVolume(savedFloat(prefs(), "Music", 0, 0, 1));
    if (util::GameSounds* bank = util::GameSounds::Instance())
        bank->setVolume(static_cast<float>(savedInt(prefs(), "Sound", 0, 0, 1)));
    // The display paces frames to its refresh (60 a second on the virtual clock), so there is no
    // frame rate to set here.
}

void InitScript::ForgetAMissingLevel() {
    // The chosen level must be one the game has: a stored number past the last level (or below
    // the first) would open an empty field, and its neighbour numbers would overflow.
    const int chosen = prefs().getInt("OpenLevel", 1);
    if (!prefs().hasKey("OpenLevel")) return;
    if (chosen >= 1 && engine::engine().resources().loadText(util::levelResourcePath(chosen))) return;
    engine::Log::warning("saved \"OpenLevel\" " + std::to_string(chosen) + " is no level of the game; using 1");
    prefs().setInt("OpenLevel", 1);
    prefs().flush();
}

void InitScript::onDisable() { SaveOnDisable(); }

void InitScript::onDestroy() { engine::engine().registry().clear<InitScript>(this); }

void InitScript::onApplicationPause(bool paused) {
    if (paused) SaveOnPause();
}

void InitScript::onApplicationFocus(bool /*focused*/) {
    if (util::SceneMusic* music = sceneMusic(world())) music->play();
}

void InitScript::onApplicationQuit() {
    // Closing the game is the desktop's way of leaving it: the life timer counts on from now. In
    // the game scene the stored time stays the moment the map was left, so the time spent playing
    // is credited too (the disable that follows stores the rest).
    if (world().sceneName() != "game") PlayerProfile::current().SetDateOfExit(nowDateText());
}

void InitScript::SaveOnPause() { PlayerProfile::current().SaveOnPause(); }

void InitScript::SaveOnDisable() {
    PlayerProfile::current().SaveOnDisable(world().sceneName() != "game");
}

float InitScript::RefillPeriodSeconds() const {
    return TotalTimeForRestLifeSec + TotalTimeForRestLifeHours * 60 * 60 + TotalTimeForRestLifeMin * 60;
}

int InitScript::GetLife() { return PlayerProfile::current().GetLife(); }
void InitScript::AddLife(int n) { PlayerProfile::current().AddLife(n); }
void InitScript::SpendLife(int n) { PlayerProfile::current().SpendLife(n); }
void InitScript::RestoreLifes() { PlayerProfile::current().RestoreLifes(); }
void InitScript::SetGems(int n) { PlayerProfile::current().SetGems(n); }
void InitScript::AddGems(int n) { PlayerProfile::current().AddGems(n); }

void InitScript::SpendGems(int n) {
    if (util::GameSounds* bank = util::GameSounds::Instance()) bank->playClip("coins");
    PlayerProfile::current().SpendGems(n);
}

void InitScript::OnLevelClicked(int level) {
    // A press meant for the interface, or a menu in the way, is no level choice.
    if (world().engine().input().isPointerOverInterface()) return;
    for (const char* menu : kBlockingMenus)
        if (world().find(menu)) return;
    prefs().setInt("OpenLevel", level);
    prefs().flush();
    // Flow reads the level's goal for the play menu and opens it.
    util::GameFlow::tell(util::StateEvent::LevelChosen);
}

int InitScript::GetLatestReachedLevel() {
    if (world().sceneName() == "map") {
        GetMapLevels();
        int highest = 0;
        for (const MapLevelButton& level : MapLevels)
            if (!level.locked) highest = std::max(highest, level.number);
        return highest;
    }
    return util::LevelInPlay::current().value_or(0);
}

void InitScript::GetMapLevels() {
    if (!MapLevels.empty()) return;
    const MapLevelButtons* buttons = engine::registered<MapLevelButtons>();
    if (buttons && buttons->find) MapLevels = buttons->find(world());
    std::sort(MapLevels.begin(), MapLevels.end(),
              [](const MapLevelButton& a, const MapLevelButton& b) { return a.number < b.number; });
}

}  // namespace player
