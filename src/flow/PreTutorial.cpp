/*
 * Ends the banner once, by timer or by an outside call to Stop, and asks for the tutorial as it
 * goes.
 */
#include "flow/PreTutorial.h"

#include "engine/GameObject.h"
#include "flow/GameEvent.h"
#include "flow/SoundBase.h"

namespace flow {

void PreTutorial::onEnable() {
    stopped_ = false;
    if (SoundBase* bank = SoundBase::Instance()) bank->PlayOneShot(bank->swish, 0);
    startCoroutine(EndAfterShowing());
}

engine::Task PreTutorial::EndAfterShowing() {
    co_await engine::seconds(showSeconds);
    Stop();
}

void PreTutorial::Stop() {
    // Whichever ending comes first wins; a later one must not repeat the sound and the request.
    if (stopped_) return;
    stopped_ = true;
    if (SoundBase* bank = SoundBase::Instance()) bank->PlayOneShot(bank->swish, 1);
    util::GameFlow::tell(StateEvent::TutorialAsked);
    gameObject().setActive(false);
}

}  // namespace flow
