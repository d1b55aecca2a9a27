/*
 * Keeps the run's service settings in the engine's registry, from which the component copies them
 * and sets the log switch when it is created.
 */
#include "services/GameConfig.h"

#include <memory>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace services {

void GameConfig::setRunServices(ServicesConfig config) {
    engine::engine().registry().own(std::make_unique<ServicesConfig>(std::move(config)));
}

const ServicesConfig& GameConfig::runServices() {
    // Static, so the returned reference outlives the call.
    static const ServicesConfig kNone;
    const ServicesConfig* set = engine::registered<ServicesConfig>();
    return set ? *set : kNone;
}

void GameConfig::awake() {
    gameObject().world().engine().registry().set<GameConfig>(this);
    // A copy: settings replaced later do not reach this component's fields.
    services = runServices();
    flavor = services.channel;
    showDebugLog = services.showDebugLog;
    engine::Log::setEnabled(showDebugLog);
}

void GameConfig::onDestroy() { gameObject().world().engine().registry().clear<GameConfig>(this); }

}  // namespace services
