#include "content/GameHud.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "engine/Text.h"
#include "field/LevelData.h"
#include "field/LockLevelRounded.h"
#include "field/creatorBall.h"
#include "flow/GameEvent.h"

namespace content {

namespace {

bool levelLoaded() { return field::creatorBall::Instance() && field::creatorBall::Instance()->levelLoaded; }

}  // namespace

void GameHud::start() {
    // The builder has read the level by now (it starts before the display). A round field turns
    // after each hit; the builder leaves the rotator to be attached here.
    if (levelLoaded() && field::LevelData::GetTarget() == field::TargetType::Round)
        field::LockLevelRounded::AttachTo(world());
    update();
}

void GameHud::onEnable() {
    listener_ = flow::GameEvent::OnStatus().addListener([this](flow::GameState s) { onStatus(s); }, this);
}

void GameHud::onDisable() { flow::GameEvent::OnStatus().removeListener(listener_); }

void GameHud::onStatus(flow::GameState s) {
    // The menu controller opens the banner once the menus exist.
    if (s != flow::GameState::PrePlayBanner || !banner) return;
    if (auto* t = bannerTitle.get()) t->setText("Level " + std::to_string(engine::engine().prefs().getInt("OpenLevel")));
    if (auto* t = bannerGoal.get()) t->setText(field::goalWording(field::LevelData::GetTarget()));
    banner->setActive(true);
}

void GameHud::update() {
    // Without a level the counters have nothing to show.
    const bool loaded = levelLoaded();
    for (const auto& h : levelOnly)
        if (engine::GameObject* o = h.get(); o && o->activeSelf() != loaded) o->setActive(loaded);
}

}  // namespace content
