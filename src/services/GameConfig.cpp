#include "services/GameConfig.h"

#include "engine/Log.h"

namespace services {

namespace {
ServicesConfig& runConfig() {
    static ServicesConfig config;
    return config;
}
}  // namespace

void GameConfig::setRunServices(ServicesConfig config) { runConfig() = std::move(config); }

const ServicesConfig& GameConfig::runServices() { return runConfig(); }

void GameConfig::awake() {
    THIS = this;
    services = runServices();
    flavor = services.channel;
    showDebugLog = services.showDebugLog;
    engine::Log::setEnabled(showDebugLog);
}

void GameConfig::onDestroy() {
    if (THIS == this) THIS = nullptr;
}

}  // namespace services
