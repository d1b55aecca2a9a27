/*
 * Fills the win menu in two phases. Enabling clears the stars and the score and writes the title;
 * the end of the opening motion then reads the result once and hands it to two coroutines, which
 * run side by side and share nothing but the component's handles.
 */
#include "flow/MenuComplete.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "field/mainscript.h"
#include "flow/SoundBase.h"

namespace flow {

int MenuComplete::levelStars() const { return field::mainscript::Instance() ? field::mainscript::Instance()->stars : 0; }

int MenuComplete::levelScore() const { return field::mainscript::Score(); }

void MenuComplete::onEnable() {
    for (auto& s : stars)
        if (s) s->setActive(false);
    if (auto* t = score.get()) t->setText("0");
    if (auto* t = title.get()) {
        // Without a running level the number comes from the saved choice, 0 if none is stored.
        const int level = field::mainscript::Instance() ? field::mainscript::Instance()->currentLevel
                                                      : engine::engine().prefs().getInt("OpenLevel", 0);
        t->setText("Level " + std::to_string(level));
    }
}

void MenuComplete::OnAnimationFinished() { showResult(levelStars(), levelScore()); }

void MenuComplete::showResult(int starCount, int total) {
    startCoroutine(ShowStars(starCount));
    startCoroutine(CountScore(total));
}

engine::Task MenuComplete::ShowStars(int count) {
    // The menu has three slots, so a count above 3 shows three and a count of 0 or less shows
    // none.
    for (int i = 0; i < count && i < 3; ++i) {
        if (engine::GameObject* star = stars[static_cast<std::size_t>(i)].get()) {
            star->setActive(true);
            // Each star lands with a little pop.
            star->setLocalScale({1.6f, 1.6f, 1});
            world().engine().tweens().scale(star, {1, 1, 1}, 0.35f, engine::Ease::OutBack);
        }
        co_await engine::seconds(kStarSeconds);
        if (SoundBase* bank = SoundBase::Instance()) bank->PlayOneShot(bank->hit);
    }
}

engine::Task MenuComplete::CountScore(int total) {
    int counter = 0;
    // A total of 1200 shows 0, 500, 1000; the counter then reaches 1500, the loop ends and the
    // line after it writes 1200.
    while (counter <= total) {
        if (auto* t = score.get()) t->setText(std::to_string(counter));
        co_await engine::seconds(0.00001f);
        counter += kScoreStep;
    }
    if (auto* t = score.get()) t->setText(std::to_string(total));
}

}  // namespace flow
