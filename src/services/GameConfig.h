#pragma once
// The run's configuration component (THIS(), in the engine's registry while it lives): the
// distribution channel sent with every event (`flavor`), the debug-log switch, and the addresses
// of the outside services. Its values come from the services file the app read before the first
// scene (setRunServices, kept in the registry for the run); when the component is created it switches the game's log output with
// `showDebugLog`, for the whole game.

#include <string>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "services/ServicesConfig.h"

namespace services {

class GameConfig : public engine::Component {
public:
    static GameConfig* THIS() { return engine::registered<GameConfig>(); }

    std::string flavor;
    bool showDebugLog = true;
    ServicesConfig services;

    // The services of this run; set by the app (once the engine runs) before the objects that use
    // them are created. Without an engine, or before they are set, no services are named.
    static void setRunServices(ServicesConfig config);
    static const ServicesConfig& runServices();

protected:
    void awake() override;
    void onDestroy() override;
};

}  // namespace services
