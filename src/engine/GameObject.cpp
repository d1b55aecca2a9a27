/*
 * Keeps the hierarchy, the transform and the effective active state of one scene object. Transform
 * setters store only local values and mark the subtree stale; the next read of a world value
 * recomputes it through the parents. Switching an object or moving it to another parent compares
 * the effective state before and after, and walks the subtree's components only when that state
 * differs. The comparison depends on the world's activation count being bumped after the change
 * and before the second reading.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

namespace {
// A scale of zero cannot be undone, so that axis yields 0 rather than infinity or NaN.
float safeDivide(float a, float b) { return b == 0 ? 0 : a / b; }
}  // namespace

GameObject::GameObject(World& world, std::uint64_t id, std::string name)
    : world_(&world), id_(id), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
    // Numbers outside 0 to 31 are ignored silently, and an unchanged layer causes no physics call.
    if (layer < 0 || layer > 31 || layer == layer_) return;
    layer_ = layer;
    if (physicsUsers_ > 0) world_->engine().physics().layerChanged(this);
}

bool GameObject::activeInHierarchy() const {
    const std::uint64_t now = world_->activationCount();
    if (activeCheckedAt_ == now) return activeInHierarchy_;
    bool active = true;
    // One switched-off ancestor is enough to make the result false, so the climb stops at the
    // first.
    for (const GameObject* o = this; o && active; o = o->parent_) active = o->activeSelf_;
    activeInHierarchy_ = active;
    activeCheckedAt_ = now;
    return active;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the flag changes. Under an inactive parent both readings are false, so only the
    // flag is stored and no component is touched.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    world_->activationChanged();
    const bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) propagateActivation(nowActive);
}

void GameObject::propagateActivation(bool becameActive) {
    // Index loops: hooks may add components or children while we walk.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyedCalled_) continue;
        if (becameActive) {
            // Awakening comes before enabling, and a component that is itself disabled is awakened
            // only.
            world_->awaken(c);
            if (c->enabled_) world_->enableComponent(c);
        } else {
            world_->disableComponent(c);
            world_->engine().scheduler().stopAllOf(c);
        }
    }
    // A child whose own flag is off was inactive before and stays so, which lets its whole branch
    // be skipped.
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->activeSelf_) children_[i]->propagateActivation(becameActive);
}

bool GameObject::isChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle would make every walk up the parents endless. isChildOf() starts at the parent, so
    // the object itself needs its own test.
    if (parent == this || (parent && parent->isChildOf(this))) {
        Log::error("cannot make \"" + name_ + "\" a child of its own descendant");
        return;
    }
    const bool wasActive = activeInHierarchy();
    // These must be read while the old parent is still linked, since they are derived from it.
    const Vec3 worldPos = position();
    const float worldRot = rotation();
    const Vec3 worldScale = lossyScale();

    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    world_->activationChanged();

    // Otherwise the local values are kept and the object moves with its new parent's frame. Here
    // they are solved again: world rotation 120 under a parent at 90 gives local 30, and world
    // scale 6 under 2 gives 3.
    if (worldPositionStays) {
        if (parent_) {
            const Vec3 ps = parent_->lossyScale();
            localPosition_ = parent_->inverseTransformPoint(worldPos);
            localRotation_ = worldRot - parent_->rotation();
            localScale_ = {safeDivide(worldScale.x, ps.x), safeDivide(worldScale.y, ps.y), safeDivide(worldScale.z, ps.z)};
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    worldDirty_ = false;  // force the walk below to mark the whole subtree
    markTransformDirty();

    const bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) propagateActivation(nowActive);
}

// For "Panel/Play" the first pass matches "Panel" and leaves "Play". Only the first child with a
// matching name is followed, without backtracking to a later namesake. An empty path gives null.
GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto* c : at->children_)
            if (c->name_ == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<GameObject*>(at);
}

void GameObject::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    markTransformDirty();
}

void GameObject::setLocalRotation(float degrees) {
    localRotation_ = degrees;
    markTransformDirty();
}

void GameObject::setLocalScale(Vec3 s) {
    localScale_ = s;
    markTransformDirty();
}

void GameObject::markTransformDirty() {
    // A dirty object has only dirty descendants, and one with colliders is already queued for
    // the physics sync, so the walk can stop there.
    if (worldDirty_) return;
    worldDirty_ = true;
    // The mark keeps an object that moves repeatedly from being queued again until the physics
    // layer clears it.
    if (physicsUsers_ > 0 && !inPhysicsDirtyList_) {
        inPhysicsDirtyList_ = true;
        world_->engine().physics().transformChanged(this);
    }
    for (auto* c : children_) c->markTransformDirty();
}

void GameObject::updateWorldCache() const {
    if (!worldDirty_) return;
    if (parent_) {
        // The parent is brought up to date first; the recursion ends at the nearest ancestor that
        // is already current.
        parent_->updateWorldCache();
        const Vec3 ps = parent_->worldScale_;
        // The offset is scaled, then turned, then added: local x 3 under an unrotated parent at x
        // 10 with scale 2 lands at 16.
        const Vec2 v = rotated({localPosition_.x * ps.x, localPosition_.y * ps.y}, parent_->worldRotation_);
        worldPosition_ = {parent_->worldPosition_.x + v.x, parent_->worldPosition_.y + v.y,
                          parent_->worldPosition_.z + localPosition_.z * ps.z};
        worldRotation_ = parent_->worldRotation_ + localRotation_;
        worldScale_ = scaled(ps, localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldDirty_ = false;
}

Vec3 GameObject::position() const {
    updateWorldCache();
    return worldPosition_;
}

float GameObject::rotation() const {
    updateWorldCache();
    return worldRotation_;
}

Vec3 GameObject::lossyScale() const {
    updateWorldCache();
    return worldScale_;
}

// Where the parent's scale is zero on an axis, the local value becomes 0 and the object stays at
// the parent's coordinate there.
void GameObject::setPosition(Vec3 p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }

void GameObject::setRotation(float degrees) { setLocalRotation(parent_ ? degrees - parent_->rotation() : degrees); }

Vec3 GameObject::transformPoint(Vec3 local) const {
    updateWorldCache();
    const Vec2 v = rotated({local.x * worldScale_.x, local.y * worldScale_.y}, worldRotation_);
    return {worldPosition_.x + v.x, worldPosition_.y + v.y, worldPosition_.z + local.z * worldScale_.z};
}

Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
    updateWorldCache();
    // Undoes transformPoint() in reverse order: translation, rotation, then scale.
    const Vec2 v = rotated(world.xy() - worldPosition_.xy(), -worldRotation_);
    return {safeDivide(v.x, worldScale_.x), safeDivide(v.y, worldScale_.y),
            safeDivide(world.z - worldPosition_.z, worldScale_.z)};
}

Component* GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set before registration, so the component already knows its object when the
    // world receives it. The raw pointer survives growth of the list because only the owning
    // pointers move.
    raw->object_ = this;
    components_.push_back(std::move(c));
    world_->registerComponent(raw);
    return raw;
}

}  // namespace engine
