/*
 * Creates the long-lived service objects of a run and publishes some of their state in snapshots.
 * Each component sits on its own named object that survives scene loads.
 */
#include "services/ServiceObjects.h"

#include "engine/GameObject.h"
#include "engine/Snapshot.h"
#include "engine/World.h"
#include "services/FirebaseManager.h"
#include "services/GameConfig.h"
#include "services/InitStatistic.h"
#include "services/ToastUtil.h"
#include "util/Loom.h"

namespace services {

namespace {
// The object is marked as kept before its component is added. T must be a component type that can
// be built without arguments.
template <class T>
void keep(engine::World& world, const char* name) {
    engine::GameObject* object = world.createObject(name);
    world.keepAcrossLoads(object);
    object->addComponent<T>();
}
}  // namespace

void createServiceObjects(engine::World& world) {
    keep<GameConfig>(world, "GameConfig");
    util::Loom::Initialize();
    keep<FirebaseManager>(world, FirebaseManager::kObjectName);
    keep<InitStatistic>(world, InitStatistic::kObjectName);
}

void addServiceSnapshotFields(engine::Snapshot& snapshot) {
    // The callback looks the manager up when it is called, so the snapshot shows the values of
    // that moment, not those at registration.
    snapshot.setField("config", [] {
        const FirebaseManager* f = FirebaseManager::Instance();
        engine::Json j;
        j["interstitialIntervalTimes"] = f->interstitialIntervalTimes;
        j["rewardIntervalHour"] = f->rewardIntervalHour;
        j["propBallPrice"] = f->propBallPrice;
        j["fiveBallPrice"] = f->fiveBallPrice;
        return std::optional<engine::Json>(j);
    });
    snapshot.setField("toasts", [] { return std::optional<engine::Json>(engine::Json(ToastUtil::Instance().toasts())); });
}

}  // namespace services
