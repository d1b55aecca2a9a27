/*
 * Times the banner's end: OnShown starts the wait, and Stop reports the end and hides the object.
 */
#include "flow/PreWinBanner.h"

#include "engine/GameObject.h"
#include "flow/AnimationManager.h"
#include "flow/GameEvent.h"

namespace flow {

void PreWinBanner::OnShown() { startCoroutine(StopLater()); }

engine::Task PreWinBanner::StopLater() {
    co_await engine::seconds(showSeconds);
    Stop();
}

void PreWinBanner::Stop() {
    // A repeated Stop before the next enabling does nothing, so WinBannerShown is reported once.
    if (stopped_) return;
    stopped_ = true;
    util::GameFlow::tell(StateEvent::WinBannerShown);
    if (auto* m = getComponent<AnimationManager>()) m->hideNow();
    else gameObject().setActive(false);
}

}  // namespace flow
