#include "player/InitScript.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "flow/MusicPlayer.h"
#include "flow/SoundBase.h"
#include "player/LevelEditorBase.h"

namespace player {

namespace {

engine::PreferenceStore& prefs() { return engine::engine().prefs(); }

}  // namespace

void InitScript::awake() {
    // 1.
    Instance = this;
    // 2. The settings object, once per run.
    if (!LevelEditorBase::THIS) LevelEditorBase::Create();
    // 3. The stored profile.
    RestLifeTimer = prefs().getFloat("RestLifeTimer");
    DateOfExit = prefs().getString("DateOfExit");
    Gems = prefs().getInt("Gems");
    Lifes = prefs().getInt("Lifes");
    // 4. Tuning from the settings.
    if (LevelEditorBase* settings = LevelEditorBase::THIS.get()) {
        CapOfLife = settings->CapOfLife;
        TotalTimeForRestLifeHours = settings->TotalTimeForRestLifeHours;
        TotalTimeForRestLifeMin = settings->TotalTimeForRestLifeMin;
        TotalTimeForRestLifeSec = settings->TotalTimeForRestLifeSec;
    }
    // 5. The first launch starts a fresh profile.
    if (prefs().getInt("Lauched") == 0) {
        Lifes = CapOfLife;
        Gems = LevelEditorBase::THIS ? LevelEditorBase::THIS->FirstGems : 20;
        prefs().setInt("Gems", Gems);
        prefs().setInt("Lifes", Lifes);
        prefs().setInt("Lauched", 1);
        prefs().setFloat("Music", 1.0f);
        prefs().setInt("Sound", 1);
        prefs().flush();
    }
    // 6. Volumes.
    if (engine::GameObject* music = world().find(flow::MusicPlayer::kObjectName))
        if (auto* player = music->getComponent<flow::MusicPlayer>()) player->setVolume(prefs().getFloat("Music"));
    if (flow::SoundBase* bank = flow::SoundBase::Instance) bank->setVolume(static_cast<float>(prefs().getInt("Sound")));
}

void InitScript::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

int InitScript::GetLife() {
    if (Lifes > CapOfLife) {
        Lifes = CapOfLife;
        prefs().setInt("Lifes", Lifes);
        prefs().flush();
    }
    return Lifes;
}

void InitScript::AddLife(int n) {
    Lifes = std::min(Lifes + n, CapOfLife);
    prefs().setInt("Lifes", Lifes);
    prefs().flush();
}

}  // namespace player
