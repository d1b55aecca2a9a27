#pragma once
// The run's configuration component (static THIS, set when it is created): the distribution
// channel sent with every event (`flavor`), the debug-log switch, and the addresses of the
// outside services. Its values come from the services file the app read before the first scene
// (setRunServices); when the component is created it switches the game's log output with
// `showDebugLog`, for the whole game.

#include <string>

#include "engine/Component.h"
#include "services/ServicesConfig.h"

namespace services {

class GameConfig : public engine::Component {
public:
    static inline GameConfig* THIS = nullptr;

    std::string flavor;
    bool showDebugLog = true;
    ServicesConfig services;

    // The services of this run; set by the app before the objects that use them are created.
    static void setRunServices(ServicesConfig config);
    static const ServicesConfig& runServices();

protected:
    void awake() override;
    void onDestroy() override;
};

}  // namespace services
