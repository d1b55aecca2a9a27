/*
 * Scales a score fraction to the slider's value and places two star marks along the same bar.
 * start() has to run before UpdateDisplay(), because it finds the slider and records which value
 * counts as full.
 */
#include "field/ProgressBarScript.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Slider.h"
#include "engine/UiRect.h"
#include "field/LevelData.h"

namespace field {

// The division drops the fraction: with width 200, star 1 and star3 3, percent is 33, so x is 66 -
// 100 = -34.
float ProgressBarScript::markX(float width, int star, int star3) {
    // In 64 bits: a threshold near the top of int would overflow when multiplied.
    const long long percent = star3 != 0 ? static_cast<long long>(star) * 100 / star3 : 0;
    return width * static_cast<float>(percent) / 100.0f - width / 2.0f;
}

ProgressBarScript* ProgressBarScript::Instance() { return engine::registered<ProgressBarScript>(); }

void ProgressBarScript::start() {
    instanceEntry_.emplace(world().engine().registry(), this);
    slider = getComponent<engine::Slider>();
    if (engine::Slider* s = slider.get()) {
        // Read before the slider is set to 0; the other way round, full would be 0 and the bar
        // could not fill.
        maxWidth = s->value();
        s->setValue(0);
    }
    PlaceStarMarks();
}

void ProgressBarScript::onDestroy() {
    instanceEntry_.reset();
}

void ProgressBarScript::PlaceStarMarks() {
    const engine::UiRect* bar = getComponent<engine::UiRect>();
    const float w = bar ? bar->size().x : 0.0f;
    const int thresholds[2] = {LevelData::Settings().stars.star1, LevelData::Settings().stars.star2};
    const char* names[2] = {"Star1", "Star2"};
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* mark = gameObject().findChild(names[i]);
        engine::UiRect* r = mark ? mark->getComponent<engine::UiRect>() : nullptr;
        if (!r) continue;
        // Measured from the bar's centre; the mark keeps its height.
        r->setAnchors({0.5f, r->anchorMin().y}, {0.5f, r->anchorMax().y});
        r->setAnchoredPosition({markX(w, thresholds[i], LevelData::Settings().stars.star3), r->anchoredPosition().y});
    }
}

void ProgressBarScript::UpdateDisplay(float x) {
    engine::Slider* s = slider.get();
    if (!s) return;
    float value = maxWidth * x;
    // Written as a negated test so that a NaN also ends up as full; negative values pass through
    // unclamped.
    if (!(value < maxWidth)) value = maxWidth;
    s->setValue(value);
}

}  // namespace field
