#pragma once
// Base of every behaviour. The engine calls the hooks at fixed points (see Engine.h for the frame
// order). Contracts:
//   awake      once, when the component exists on an active object (or when its object is first
//              activated); before any other hook.
//   onEnable   each time the component becomes enabled on an active object.
//   start      once, before the component's first update or fixed update.
//   update / fixedUpdate / lateUpdate   per frame / per physics step / per frame after tweens.
//   onTrigger* after a physics step, for contacts of this object's colliders (never inside Box2D).
//   onDisable  when it stops being enabled and active; onDestroy once, at the deferred destruction.
// Structural changes made inside any hook (create, destroy, reparent) are safe; destruction takes
// effect at the end of the frame.

#include <cstdint>
#include <string>

#include "engine/Coroutine.h"
#include "engine/Handle.h"

namespace engine {

class GameObject;
class Collider;
class World;

class Component : public Tracked {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *object_; }
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return destroyRequested_; }
    // The key of the exact class this component was added as (null when not known).
    const void* exactTypeKey() const { return exactType_; }

    // Timed sequences owned by this component; they end with its object's destruction or
    // deactivation, or when stopped here.
    RoutineId startCoroutine(Task task);
    void stopCoroutine(RoutineId id);
    void stopAllCoroutines();

    template <class T>
    T* getComponent() const;

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // A class that does not override one of these is told once; the world then skips it there.
    // An override may call the base hook to leave that pass for good (nothing more to do there).
    virtual void update() { absentHooks_ |= kNoUpdate; }
    virtual void fixedUpdate() { absentHooks_ |= kNoFixedUpdate; }
    virtual void lateUpdate() { absentHooks_ |= kNoLateUpdate; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onApplicationQuit() {}

private:
    friend class GameObject;
    friend class World;
    friend class Physics;

    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran and onDisable has not yet
    bool destroyRequested_ = false;
    const void* exactType_ = nullptr;  // the key of the class addComponent created, see GameObject
    bool destroyedCalled_ = false;
    static constexpr std::uint8_t kNoUpdate = 1, kNoFixedUpdate = 2, kNoLateUpdate = 4;
    std::uint8_t absentHooks_ = 0;
    std::uint64_t creationOrder_ = 0;  // the per-phase lists keep components in this order
};

}  // namespace engine
