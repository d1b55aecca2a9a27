#pragma once
// The objects of the running game: creation, lookup by name and tag (in creation order), deferred
// destruction, the per-phase dispatch of component hooks, object templates and scene loading.
// Objects kept across loads survive a scene change; every other object is destroyed by it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

class Engine;

class World {
public:
    explicit World(Engine& engine);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine() const { return engine_; }

    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // Destruction takes effect at the end of the frame, for the object and all its descendants.
    void destroy(GameObject* object);
    void destroy(Component* component);
    void keepAcrossLoads(GameObject* object);

    // First active object of that name, in creation order; nullptr when none.
    GameObject* find(std::string_view name) const;
    // Every active object with that tag, in creation order.
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    GameObject* findWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType() const;
    template <class T>
    std::vector<T*> findObjectsOfType() const;
    std::size_t objectCount() const { return objects_.size(); }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Templates ("Prefabs/TargetStar"): code that builds an object tree on request.
    using Template = std::function<GameObject*(World&)>;
    void registerTemplate(std::string path, Template build);
    bool hasTemplate(std::string_view path) const;
    // Builds the template at a world position; nullptr (and a log line) when the path is unknown.
    GameObject* instantiate(std::string_view path, Vec3 position = {}, float rotation = 0,
                            GameObject* parent = nullptr);

    // Scenes, built by code and loaded by name at the end of the frame.
    using SceneBuilder = std::function<void(World&)>;
    void registerScene(std::string name, SceneBuilder build);
    bool hasScene(std::string_view name) const;
    void loadScene(std::string name);
    const std::string& sceneName() const { return sceneName_; }
    bool loadPending() const { return !pendingScene_.empty(); }
    // Called after a scene has been built: (scene name).
    int onSceneLoaded(std::function<void(const std::string&)> listener);
    void removeSceneLoadedListener(int id);

    // Phases, called by the engine in frame order.
    // Counts every change that may turn objects on or off in the hierarchy (an object's own
    // flag, a new parent); objects keep their worked-out state until it moves.
    std::uint64_t activationCount() const { return activationCount_; }
    void activationChanged() { ++activationCount_; }
    void runStarts();
    void runFixedUpdates();
    void runUpdates();
    void runLateUpdates();
    void sweepDestroyed();
    bool applyPendingLoad();
    void broadcastApplicationPause(bool paused);
    void broadcastApplicationFocus(bool focused);
    void broadcastApplicationQuit();
    // Destroys every object at once (shutdown).
    void clear();

private:
    friend class GameObject;
    friend class Component;

    void registerComponent(Component* c);
    void awaken(Component* c);
    void enableComponent(Component* c);
    void disableComponent(Component* c);
    void destroyNow(GameObject* o);
    void finishComponent(Component* c);
    template <class Fn>
    void forEachBehaviour(Fn fn);
    template <class Fn>
    void forEachWithHook(std::vector<Component*>& list, std::uint8_t hook, Fn fn);

    Engine& engine_;
    std::uint64_t nextId_ = 1;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> behaviours_;  // every live component, in creation order
    // Those not yet started that have been enabled on an active object since, in creation order.
    struct MadeEarlier {
        bool operator()(const Component* a, const Component* b) const { return a->creationOrder_ < b->creationOrder_; }
    };
    std::set<Component*, MadeEarlier> startable_;
    std::uint64_t activationCount_ = 1;          // one may have become ready to start since the last sweep
    // Per frame phase, the started components whose class may have that hook (a class without it
    // is dropped once the base hook has been called), in creation order. A component joins them
    // when it starts: the many that never start (on inactive objects, disabled) cost no pass.
    std::vector<Component*> updaters_, fixedUpdaters_, lateUpdaters_;
    std::uint64_t nextCreationOrder_ = 1;
    bool destroyPending_ = false;
    // The objects to destroy or to lose components at the next sweep, in creation order.
    struct CreatedEarlier {
        bool operator()(const GameObject* a, const GameObject* b) const { return a->id() < b->id(); }
    };
    std::set<GameObject*, CreatedEarlier> doomed_;
    std::map<std::string, Template, std::less<>> templates_;
    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::string sceneName_;
    std::string pendingScene_;
    std::map<int, std::function<void(const std::string&)>> sceneLoadedListeners_;
    int nextListenerId_ = 1;
};

template <class T>
T* World::findObjectOfType() const {
    for (auto& o : objects_)
        if (o->activeInHierarchy() && !o->isDestroyed())
            if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> World::findObjectsOfType() const {
    std::vector<T*> out;
    for (auto& o : objects_)
        if (o->activeInHierarchy() && !o->isDestroyed())
            for (auto* t : o->getComponents<T>()) out.push_back(t);
    return out;
}

}  // namespace engine
