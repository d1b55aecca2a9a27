#include "engine/World.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

World::World(Engine& engine) : engine_(engine) {}

World::~World() { clear(); }

GameObject* World::createObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, nextId_++, std::move(name));
    GameObject* raw = object.get();
    objects_.push_back(std::move(object));
    if (parent) raw->setParent(parent, false);
    return raw;
}

void World::destroy(GameObject* object) {
    if (!object || object->destroyRequested_) return;
    object->destroyRequested_ = true;
    destroyPending_ = true;
    doomed_.insert(object);
    for (auto* c : object->children_) destroy(c);
}

void World::destroy(Component* component) {
    if (!component || component->destroyRequested_) return;
    component->destroyRequested_ = true;
    destroyPending_ = true;
    doomed_.insert(component->object_);
}

void World::keepAcrossLoads(GameObject* object) {
    if (object) object->root()->keep_ = true;
}

GameObject* World::find(std::string_view name) const {
    for (auto& o : objects_)
        if (o->name_ == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->tag_ == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

void World::registerTemplate(std::string path, Template build) { templates_[std::move(path)] = std::move(build); }

bool World::hasTemplate(std::string_view path) const { return templates_.find(path) != templates_.end(); }

GameObject* World::instantiate(std::string_view path, Vec3 position, float rotation, GameObject* parent) {
    auto it = templates_.find(path);
    if (it == templates_.end()) {
        Log::warning("no template \"" + std::string(path) + "\"");
        return nullptr;
    }
    GameObject* o = it->second(*this);
    if (!o) return nullptr;
    if (parent) o->setParent(parent, false);
    o->setPosition(position);
    o->setRotation(rotation);
    return o;
}

void World::registerScene(std::string name, SceneBuilder build) { scenes_[std::move(name)] = std::move(build); }

bool World::hasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

void World::loadScene(std::string name) {
    if (!hasScene(name)) {
        Log::error("no scene \"" + name + "\"");
        return;
    }
    pendingScene_ = std::move(name);
}

int World::onSceneLoaded(std::function<void(const std::string&)> listener) {
    const int id = nextListenerId_++;
    sceneLoadedListeners_[id] = std::move(listener);
    return id;
}

void World::removeSceneLoadedListener(int id) { sceneLoadedListeners_.erase(id); }

bool World::applyPendingLoad() {
    if (pendingScene_.empty()) return false;
    const std::string name = std::exchange(pendingScene_, {});
    for (auto& o : objects_)
        if (!o->root()->keep_) destroy(o.get());
    sweepDestroyed();
    sceneName_ = name;
    Log::info("scene \"" + name + "\" loaded");
    scenes_.at(name)(*this);
    // Listeners may remove themselves while being told.
    auto listeners = sceneLoadedListeners_;
    for (auto& [id, fn] : listeners)
        if (sceneLoadedListeners_.count(id)) fn(name);
    return true;
}

void World::registerComponent(Component* c) {
    behaviours_.push_back(c);
    c->creationOrder_ = nextCreationOrder_++;
    if (!c->object_->activeInHierarchy()) return;
    awaken(c);
    if (c->enabled_) enableComponent(c);
}

void World::awaken(Component* c) {
    if (c->awoken_ || c->destroyedCalled_) return;
    c->awoken_ = true;
    c->awake();
}

void World::enableComponent(Component* c) {
    if (c->enabledCalled_ || !c->enabled_ || c->destroyedCalled_) return;
    c->enabledCalled_ = true;
    if (!c->started_) startable_.insert(c);
    c->onEnable();
}

void World::disableComponent(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    c->onDisable();
}

template <class Fn>
void World::forEachBehaviour(Fn fn) {
    // Components created during the pass get their turn in the next one.
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i];
        if (c->started_ && !c->destroyRequested_ && !c->object_->destroyRequested_ && c->isActiveAndEnabled()) fn(c);
    }
}

template <class Fn>
void World::forEachWithHook(std::vector<Component*>& list, std::uint8_t hook, Fn fn) {
    // Components created during the pass get their turn in the next one.
    const std::size_t n = list.size();
    bool dropped = false;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if ((c->absentHooks_ & hook) != 0) {
            dropped = true;
            continue;
        }
        if (c->started_ && !c->destroyRequested_ && !c->object_->destroyRequested_ && c->isActiveAndEnabled()) {
            fn(c);
            dropped = dropped || (c->absentHooks_ & hook) != 0;
        }
    }
    if (dropped) std::erase_if(list, [hook](const Component* c) { return (c->absentHooks_ & hook) != 0; });
}

void World::runStarts() {
    // Only a component that has been enabled on an active object can start, so the sweep visits
    // just those, in creation order. Components created (or enabled) by a start after the one
    // starting are started in the same sweep; one enabled earlier in the order waits for the next.
    if (startable_.empty()) return;
    std::vector<Component*> started;
    for (auto it = startable_.begin(); it != startable_.end();) {
        Component* c = *it;
        it = startable_.erase(it);
        if (!c->started_ && !c->destroyedCalled_ && !c->destroyRequested_ && c->awoken_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            started.push_back(c);
            c->start();
        }
    }
    if (started.empty()) return;
    // Started in creation order (those created by a start were created after it): merged into each
    // phase's list, which stays in creation order.
    std::erase_if(started, [](const Component* c) { return c->destroyedCalled_; });
    auto earlier = [](const Component* a, const Component* b) { return a->creationOrder_ < b->creationOrder_; };
    for (auto* list : {&updaters_, &fixedUpdaters_, &lateUpdaters_}) {
        const auto middle = static_cast<std::ptrdiff_t>(list->size());
        list->insert(list->end(), started.begin(), started.end());
        const auto at = list->begin() + middle;
        if (middle > 0 && earlier(*at, *(at - 1))) std::inplace_merge(list->begin(), at, list->end(), earlier);
    }
}

void World::runFixedUpdates() {
    forEachWithHook(fixedUpdaters_, Component::kNoFixedUpdate, [](Component* c) { c->fixedUpdate(); });
}
void World::runUpdates() { forEachWithHook(updaters_, Component::kNoUpdate, [](Component* c) { c->update(); }); }
void World::runLateUpdates() {
    forEachWithHook(lateUpdaters_, Component::kNoLateUpdate, [](Component* c) { c->lateUpdate(); });
}

void World::broadcastApplicationPause(bool paused) {
    forEachBehaviour([paused](Component* c) { c->onApplicationPause(paused); });
}
void World::broadcastApplicationFocus(bool focused) {
    forEachBehaviour([focused](Component* c) { c->onApplicationFocus(focused); });
}
void World::broadcastApplicationQuit() {
    forEachBehaviour([](Component* c) { c->onApplicationQuit(); });
}

void World::finishComponent(Component* c) {
    if (c->destroyedCalled_) return;
    disableComponent(c);
    if (c->awoken_) c->onDestroy();
    c->destroyedCalled_ = true;
    engine_.scheduler().stopAllOf(c);  // after the hooks, so sequences they started end too
}

void World::destroyNow(GameObject* o) {
    for (std::size_t i = 0; i < o->children_.size(); ++i) {
        o->children_[i]->destroyRequested_ = true;  // also children attached after the request
        doomed_.insert(o->children_[i]);
        destroyNow(o->children_[i]);
    }
    for (std::size_t i = 0; i < o->components_.size(); ++i) finishComponent(o->components_[i].get());
    engine_.tweens().cancelAllOf(o);
}

void World::sweepDestroyed() {
    // onDestroy hooks may destroy more; repeat until nothing is pending. Each pass visits the
    // objects with something to destroy in creation order, as a walk over every object would:
    // one marked during the pass after the object being visited is visited in the same pass.
    if (!destroyPending_) return;
    while (destroyPending_) {
        destroyPending_ = false;
        for (auto it = doomed_.begin(); it != doomed_.end(); ++it) {
            GameObject* o = *it;
            if (o->destroyRequested_ && (!o->parent_ || !o->parent_->destroyRequested_)) destroyNow(o);
            for (std::size_t k = 0; k < o->components_.size(); ++k)
                if (o->components_[k]->destroyRequested_) finishComponent(o->components_[k].get());
        }
        // A hook asked for more destruction, possibly of an object this pass had already passed:
        // finish those before anything is freed (finishing again is a no-op for the others).
    }
    std::erase_if(behaviours_, [](Component* c) { return c->destroyedCalled_; });
    for (auto* list : {&updaters_, &fixedUpdaters_, &lateUpdaters_})
        std::erase_if(*list, [](Component* c) { return c->destroyedCalled_; });
    std::erase_if(startable_, [](const Component* c) { return c->destroyedCalled_; });
    bool objectsGo = false;
    for (GameObject* o : doomed_) {
        if (o->destroyRequested_) {
            objectsGo = true;
            if (o->parent_ && !o->parent_->destroyRequested_) std::erase(o->parent_->children_, o);
        } else {
            std::erase_if(o->components_, [](const auto& c) { return c->destroyedCalled_; });
        }
    }
    doomed_.clear();
    // Children go before the objects they hang under are freed; the whole set is freed together.
    if (objectsGo) std::erase_if(objects_, [](const auto& o) { return o->destroyRequested_; });
}

void World::clear() {
    for (auto& o : objects_) {
        o->keep_ = false;
        destroy(o.get());
    }
    sweepDestroyed();
}

}  // namespace engine
