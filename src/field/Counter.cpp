/*
 * Writes one value into a text. start() fetches the text and turns the object's name into a Shows
 * value once, so renaming the object later has no effect; update() then reads the matching source
 * afresh, be it the level, the profile or the settings. Only the moves go through updateMoves(),
 * which adds the alert.
 */
#include "field/Counter.h"

#include <cmath>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "field/LevelData.h"
#include "field/mainscript.h"
#include "util/GameFlow.h"
#include "util/GameSounds.h"
#include "player/InitScript.h"
#include "player/PlayerProfile.h"
#include "player/LevelEditorBase.h"

namespace field {

namespace {

constexpr engine::Color kAlertColor = engine::Color::rgba(255, 58, 64);
constexpr engine::Color kAlertOutline = engine::Color::rgba(255, 255, 255, 235);

// Rounds to the nearest whole number, with halves away from zero: 4.5 shows as 5.
std::string whole(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

}  // namespace

std::string Counter::targetText(int count, int total) { return std::to_string(count) + "/" + std::to_string(total); }

// A count of exactly 5 alerts, but only in the Playing state.
bool Counter::movesAlert(float moves, util::GameState state) {
    return moves <= static_cast<float>(kMovesAlertAt) && state == util::GameState::Playing;
}

// Names match exactly, including case; for any other name the text keeps what it already had.
Counter::Shows Counter::showsFor(std::string_view name) {
    if (name == "Moves") return Shows::Moves;
    if (name == "Scores" || name == "Score") return Shows::Score;
    if (name == "Level") return Shows::Level;
    if (name == "Target") return Shows::Target;
    if (name == "Lifes") return Shows::Lifes;
    if (name == "Gems") return Shows::Gems;
    if (name == "PriceRefill") return Shows::PriceRefill;
    if (name == "FailedExtraMoves") return Shows::FailedExtraMoves;
    return Shows::Nothing;
}

void Counter::start() {
    label = getComponent<engine::Text>();
    shows_ = showsFor(gameObject().name());
}

void Counter::update() {
    engine::Text* text = label.get();
    // This also covers updateMoves(), which uses the text without a test of its own.
    if (!text) return;
    switch (shows_) {
        case Shows::Moves: updateMoves(); break;
        case Shows::Score: text->setText(std::to_string(mainscript::Score())); break;
        case Shows::Level: text->setText(std::to_string(world().engine().prefs().getInt("OpenLevel", 0))); break;
        case Shows::Target:
            text->setText(targetText(LevelData::GetTargetCount(), LevelData::GetTotalTargetCount()));
            break;
        case Shows::Lifes:
            // Without a profile the text keeps its last value; the settings cases below do the
            // same.
            if (player::InitScript* profile = player::InitScript::Instance())
                text->setText(std::to_string(profile->GetLife()));
            break;
        case Shows::Gems: text->setText(std::to_string(player::PlayerProfile::current().Gems())); break;
        case Shows::PriceRefill:
            if (const auto& s = player::LevelEditorBase::THIS()) text->setText(std::to_string(s->CostIfRefill));
            break;
        case Shows::FailedExtraMoves:
            if (const auto& s = player::LevelEditorBase::THIS())
                text->setText("+" + std::to_string(s->ExtraFailedMoves));
            break;
        case Shows::Nothing: break;
    }
}

void Counter::updateMoves() {
    engine::Text* text = label.get();
    const float moves = LevelData::LimitAmount();
    text->setText(whole(moves));
    if (!movesAlert(moves, util::GameFlow::state())) return;
    // Once alerted the colour and outline stay, also when extra moves raise the count again.
    text->setColor(kAlertColor);
    text->setEffect(engine::Text::Effect::Outline, kAlertOutline, 4);
    engine::Animator* anim = getComponent<engine::Animator>();
    // The pulse paces the alert sound: one per pulse.
    if (!anim || anim->playingOneShot()) return;
    // update() comes here on each call while the alert lasts, so without the test above the pulse
    // would restart each time and never play through.
    anim->play(kAlertState);
    if (util::GameSounds* bank = util::GameSounds::Instance()) bank->playClip("alert");
}

}  // namespace field
