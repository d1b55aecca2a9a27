/*
 * Passes enable changes to the world and timed sequences to the engine's scheduler, after checking
 * the component's own flags and its object's activity.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

Component::~Component() = default;

World& Component::world() const { return object_->world(); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on || destroyRequested_) return;
    enabled_ = on;
    // Before awake, or while the object is inactive, only the flag changes and the world is not
    // told.
    if (!awoken_ || !object_->activeInHierarchy()) return;
    if (on)
        world().enableComponent(this);
    else
        world().disableComponent(this);
}

RoutineId Component::startCoroutine(Task task) {
    // The refused task is destroyed still suspended at its beginning, so none of its body runs.
    // Ids begin at 1, so 0 names no sequence.
    if (!object_->activeInHierarchy() || destroyedCalled_) {
        Log::warning("a timed sequence cannot start on the inactive object \"" + object_->name() + "\"");
        return 0;
    }
    return world().engine().scheduler().start(std::move(task), this);
}

void Component::stopCoroutine(RoutineId id) { world().engine().scheduler().stop(id); }

void Component::stopAllCoroutines() { world().engine().scheduler().stopAllOf(this); }

}  // namespace engine
