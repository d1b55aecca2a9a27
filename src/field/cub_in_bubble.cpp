/*
 * Each enable looks up the animator, unless one is already set, and starts an endless coroutine
 * that draws a new wait every round and skips empty handles.
 */
#include "field/cub_in_bubble.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/World.h"

namespace field {

void cub_in_bubble::onEnable() {
    if (!anim) anim = getComponent<engine::Animator>();
    startCoroutine(IdleLoop());
}

engine::Task cub_in_bubble::IdleLoop() {
    for (;;) {
        co_await engine::seconds(static_cast<float>(world().engine().effectsRandom().range(10, 20)));
        if (engine::Animator* a = anim.get()) a->setTrigger("idle");
    }
}

}  // namespace field
