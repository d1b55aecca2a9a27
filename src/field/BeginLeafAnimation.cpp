/*
 * Stretches the leaf's vertical scale from a tenth to full height over kGrowSeconds of engine
 * time; update() ends by setting the flag that the OnFinished() coroutine polls before it runs its
 * callback.
 */
#include "field/BeginLeafAnimation.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace field {

void BeginLeafAnimation::start() {
    startTime_ = world().engine().time();
    gameObject().setLocalScale({1, 0.1f, 1});
}

void BeginLeafAnimation::update() {
    if (finished) return;
    const float t = std::min((world().engine().time() - startTime_) / kGrowSeconds, 1.0f);
    gameObject().setLocalScale({1, 0.1f + 0.9f * t, 1});
    if (t >= 1) OnFinishedAnimation();
}

engine::Task BeginLeafAnimation::OnFinished(std::function<void()> callback) {
    while (!finished) co_await engine::physicsStep();
    if (callback) callback();
}

}  // namespace field
