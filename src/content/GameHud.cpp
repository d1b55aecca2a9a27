#include "content/GameHud.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/UiRect.h"
#include "engine/PreferenceStore.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "field/LevelData.h"
#include "field/creatorBall.h"
#include "field/mainscript.h"
#include "flow/GameEvent.h"

namespace content {

namespace {

std::string goalText() {
    switch (field::LevelData::GetTarget()) {
        case field::TargetType::Top: return "Collect the stars at the top";
        case field::TargetType::Round: return "Free the centre ball";
        case field::TargetType::RescuePets: return "Rescue " + std::to_string(field::LevelData::GetTotalTargetCount()) + " pets";
    }
    return {};
}

}  // namespace

void GameHud::start() {
    // The level has been read by now (the builder starts before the display): star 3 sits at the
    // bar's end, the others at their share of the three-star score.
    const float s3 = static_cast<float>(field::LevelData::star3);
    const std::array<float, 3> at = {s3 > 0 ? static_cast<float>(field::LevelData::star1) / s3 : 0.0f,
                                     s3 > 0 ? static_cast<float>(field::LevelData::star2) / s3 : 0.0f, 1.0f};
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (engine::UiRect* r = marks[i].get()) {
            const engine::Vec2 point{std::clamp(at[i], 0.0f, 1.0f), 0.5f};
            r->setAnchors(point, point).setPivot({0.5f, 0.5f}).setAnchoredPosition({0, 0});
        }
    if (engine::Image* icon = targetIcon.get()) {
        switch (field::LevelData::GetTarget()) {
            case field::TargetType::Top: icon->setArt("target_star"); break;
            case field::TargetType::Round: icon->setArt("ball_center"); break;
            case field::TargetType::RescuePets: icon->setArt("animal_2"); break;
        }
    }
}

void GameHud::onEnable() {
    listener_ = flow::GameEvent::OnStatus.addListener([this](flow::GameState s) { onStatus(s); }, this);
}

void GameHud::onDisable() { flow::GameEvent::OnStatus.removeListener(listener_); }

void GameHud::onStatus(flow::GameState s) {
    // The menu controller opens the banner once the menus exist.
    if (s != flow::GameState::PrePlayBanner || !banner) return;
    if (auto* t = bannerTitle.get()) t->setText("Level " + std::to_string(engine::engine().prefs().getInt("OpenLevel")));
    if (auto* t = bannerGoal.get()) t->setText(goalText());
    banner->setActive(true);
}

void GameHud::update() {
    // Without a level the counters have nothing to show.
    const bool loaded = field::creatorBall::Instance && field::creatorBall::Instance->levelLoaded;
    if (!loaded) {
        for (auto* t : {moves.get(), target.get()})
            if (t) t->setText("-");
        return;
    }
    if (auto* t = moves.get())
        t->setText(std::to_string(static_cast<int>(std::lround(field::LevelData::LimitAmount()))));
    if (auto* t = score.get()) t->setText(std::to_string(field::mainscript::Score));
    if (auto* t = level.get()) t->setText("Level " + std::to_string(engine::engine().prefs().getInt("OpenLevel")));
    if (auto* t = target.get())
        t->setText(std::to_string(field::LevelData::GetTargetCount()) + "/" +
                   std::to_string(field::LevelData::GetTotalTargetCount()));
    if (auto* s = progress.get())
        if (field::mainscript* ms = field::mainscript::Instance) s->setValue(ms->progress);
}

}  // namespace content
