#pragma once
// A scene object: name, tag, layer, active flag, a place in the hierarchy, a transform (position,
// rotation about the view axis in degrees, scale) and its components. Objects belong to the World
// and are created, found and destroyed through it; other code keeps Handle<GameObject>.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {

class World;

class GameObject : public Tracked {
public:
    GameObject(World& world, std::uint64_t id, std::string name);
    ~GameObject() override;

    World& world() const { return *world_; }
    std::uint64_t id() const { return id_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);
    bool isDestroyed() const { return destroyRequested_; }
    bool keptAcrossLoads() const { return keep_; }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    void setParent(GameObject* parent, bool worldPositionStays = true);
    const std::vector<GameObject*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // A descendant by path of names ("Panel/Play"), nearest first at each level.
    GameObject* findChild(std::string_view path) const;
    bool isChildOf(const GameObject* ancestor) const;
    GameObject* root();

    // Transform, local to the parent.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    // Transform in world space.
    Vec3 position() const;
    void setPosition(Vec3 p);
    float rotation() const;
    void setRotation(float degrees);
    Vec3 lossyScale() const;
    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    // Components.
    template <class T, class... Args>
    T* addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Handle<GameObject> handle() { return Handle<GameObject>(this); }

    // Physics bookkeeping, for the physics layer only: how many colliders and bodies the object
    // carries, and the mark that it waits in the physics layer's list of moved objects.
    void addPhysicsUser(int delta) { physicsUsers_ += delta; }
    int physicsUsers() const { return physicsUsers_; }
    void clearPhysicsDirtyMark() { inPhysicsDirtyList_ = false; }

private:
    friend class World;
    friend class Physics;

    Component* attach(std::unique_ptr<Component> c);
    void markTransformDirty();
    void updateWorldCache() const;
    void propagateActivation(bool becameActive);

    World* world_;
    std::uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // activeInHierarchy() as last worked out, valid while the world's activation count is the
    // one it was worked out at (any object turned on or off, or moved to another parent, counts).
    mutable std::uint64_t activeCheckedAt_ = 0;
    mutable bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool keep_ = false;

    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};

    mutable bool worldDirty_ = true;
    mutable Vec3 worldPosition_{};
    mutable float worldRotation_ = 0;
    mutable Vec3 worldScale_{1, 1, 1};

    int physicsUsers_ = 0;          // colliders and bodies on this object
    bool inPhysicsDirtyList_ = false;
};

namespace detail {
// One address per component class: the exact type of a component, known when it is added.
template <class T>
const void* componentTypeKey() {
    static const char key = 0;
    return &key;
}

// For one class asked for, which exact component classes are one: learned from one dynamic_cast
// per exact class, then a lookup. Open addressing over the class keys; when full, it learns no more.
class KindCache {
public:
    enum Answer : std::uint8_t { kUnknown, kIsOne, kIsNot };
    Answer find(const void* key) const {
        for (std::size_t i = slotOf(key), probes = 0; probes < kSlots; i = (i + 1) % kSlots, ++probes) {
            if (keys_[i] == key) return answers_[i];
            if (!keys_[i]) return kUnknown;
        }
        return kUnknown;
    }
    void add(const void* key, bool isOne) {
        if (used_ + 1 >= kSlots) return;
        std::size_t i = slotOf(key);
        while (keys_[i] && keys_[i] != key) i = (i + 1) % kSlots;
        if (!keys_[i]) ++used_;
        keys_[i] = key;
        answers_[i] = isOne ? kIsOne : kIsNot;
    }

private:
    static constexpr std::size_t kSlots = 512;
    static std::size_t slotOf(const void* key) {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> 55) % kSlots;
    }
    const void* keys_[kSlots] = {};
    Answer answers_[kSlots] = {};
    std::size_t used_ = 0;
};

// A component of a final class T is a T exactly when its key is T's; for other classes the answer
// for each exact class is learned once. Both spare the costly dynamic_cast on the hot lookups (a
// ball finding its neighbours' balls, an interface element finding its canvas). A component added
// without a key, or a class asked for that is not a component, falls back to the cast.
template <class T>
T* componentAs(Component* c) {
    const void* key = c->exactTypeKey();
    if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(c);  // an interface beside Component: the cast finds it
    } else if (!key) {
        return dynamic_cast<T*>(c);
    } else if constexpr (std::is_final_v<T>) {
        return key == componentTypeKey<T>() ? static_cast<T*>(c) : nullptr;
    } else {
        if (key == componentTypeKey<T>()) return static_cast<T*>(c);
        thread_local KindCache kinds;
        switch (kinds.find(key)) {
            case KindCache::kIsOne: return static_cast<T*>(c);
            case KindCache::kIsNot: return nullptr;
            case KindCache::kUnknown: break;
        }
        T* t = dynamic_cast<T*>(c);
        kinds.add(key, t != nullptr);
        return t;
    }
}
}  // namespace detail

template <class T, class... Args>
T* GameObject::addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->exactType_ = detail::componentTypeKey<T>();
    return static_cast<T*>(attach(std::move(c)));
}

template <class T>
T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (!c->destroyRequested_)
            if (auto* t = detail::componentAs<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyRequested_)
            if (auto* t = detail::componentAs<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* ch : children_)
        if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

}  // namespace engine
