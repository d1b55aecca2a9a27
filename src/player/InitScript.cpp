#include "player/InitScript.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "field/LevelData.h"
#include "field/mainscript.h"
#include "flow/GameEvent.h"
#include "flow/MusicPlayer.h"
#include "flow/SoundBase.h"
#include "map/LevelsMap.h"
#include "map/MapLevel.h"
#include "player/DateText.h"
#include "player/LevelEditorBase.h"
#include "player/PlayerProfile.h"
#include "player/SavedValues.h"
#include "services/FirebaseManager.h"

namespace player {

namespace {

engine::PreferenceStore& prefs() { return engine::engine().prefs(); }

flow::MusicPlayer* sceneMusic(engine::World& world) {
    engine::GameObject* music = world.find(flow::MusicPlayer::kObjectName);
    return music ? music->getComponent<flow::MusicPlayer>() : nullptr;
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
    if (flow::MusicPlayer* music = sceneMusic(world())) music->setVolume(savedFloat(prefs(), "Music", 0, 0, 1));
    if (flow::SoundBase* bank = flow::SoundBase::Instance())
        bank->setVolume(static_cast<float>(savedInt(prefs(), "Sound", 0, 0, 1)));
    // The display paces frames to its refresh (60 a second on the virtual clock), so there is no
    // frame rate to set here.
}

void InitScript::ForgetAMissingLevel() {
    // The chosen level must be one the game has: a stored number past the last level (or below
    // the first) would open an empty field, and its neighbour numbers would overflow.
    const int chosen = prefs().getInt("OpenLevel", 1);
    if (!prefs().hasKey("OpenLevel")) return;
    if (chosen >= 1 && engine::engine().resources().loadText(field::LevelData::LevelResourcePath(chosen))) return;
    engine::Log::warning("saved \"OpenLevel\" " + std::to_string(chosen) + " is no level of the game; using 1");
    prefs().setInt("OpenLevel", 1);
    prefs().flush();
}

void InitScript::onEnable() {
    levelSelectedListener_ = map::LevelsMap::LevelSelected().addListener(
        [this](map::LevelsMap* sender, map::LevelReachedEventArgs e) { OnLevelClicked(sender, e); }, this);
}

void InitScript::onDisable() { SaveOnDisable(); }

void InitScript::onDestroy() { engine::engine().registry().clear<InitScript>(this); }

void InitScript::onApplicationPause(bool paused) {
    if (paused) SaveOnPause();
}

void InitScript::onApplicationFocus(bool /*focused*/) {
    if (flow::MusicPlayer* music = sceneMusic(world())) music->play();
}

void InitScript::onApplicationQuit() {
    // Closing the game is the desktop's way of leaving it: the life timer counts on from now. In
    // the game scene the stored time stays the moment the map was left, so the time spent playing
    // is credited too (the disable that follows stores the rest).
    if (world().sceneName() != "game") PlayerProfile::current().SetDateOfExit(nowDateText());
}

void InitScript::SaveOnPause() { PlayerProfile::current().SaveOnPause(); }

void InitScript::SaveOnDisable() {
    if (levelSelectedListener_) map::LevelsMap::LevelSelected().removeListener(levelSelectedListener_);
    levelSelectedListener_ = 0;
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
    if (flow::SoundBase* bank = flow::SoundBase::Instance()) bank->PlayOneShot(bank->coins);
    PlayerProfile::current().SpendGems(n);
}

void InitScript::OnLevelClicked(map::LevelsMap* /*sender*/, const map::LevelReachedEventArgs& e) {
    // A press meant for the interface, or a menu in the way, is no level choice.
    if (world().engine().input().isPointerOverInterface()) return;
    for (const char* menu : kBlockingMenus)
        if (world().find(menu)) return;
    prefs().setInt("OpenLevel", e.Number);
    prefs().flush();
    // The goal, for the play menu to show.
    field::LevelData::GetTargetOnLevel(e.Number);
    util::GameFlow::tell(util::StateEvent::LevelChosen);
}

int InitScript::GetLatestReachedLevel() {
    if (world().sceneName() == "map") {
        GetMapLevels();
        int highest = 0;
        for (map::MapLevel* level : MapLevels)
            if (!level->IsLocked) highest = std::max(highest, level->Number);
        return highest;
    }
    return field::mainscript::Instance() ? field::mainscript::Instance()->currentLevel : 0;
}

void InitScript::GetMapLevels() {
    if (!MapLevels.empty()) return;
    MapLevels = world().findObjectsOfType<map::MapLevel>();
    std::sort(MapLevels.begin(), MapLevels.end(),
              [](const map::MapLevel* a, const map::MapLevel* b) { return a->Number < b->Number; });
}

}  // namespace player
