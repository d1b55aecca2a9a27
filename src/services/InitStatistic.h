#pragma once
// Reports the application's life: when it starts, "app_open" (and "new_install" on the very first
// start, remembered under "key_app_new_install"), with the start time stored under
// "key_app_start_date"; when it quits, "use_time" (the event carries no duration; the stored
// start time is what one would be computed from).
//
// One per run, on an object "InitStatistic" kept across scene changes.

#include "engine/Component.h"

namespace services {

class InitStatistic : public engine::Component {
public:
    static constexpr const char* kObjectName = "InitStatistic";
    static constexpr const char* KEY_APP_START_DATE = "key_app_start_date";
    static constexpr const char* KEY_APP_NEW_INSTALL = "key_app_new_install";

protected:
    void start() override;
    void onApplicationQuit() override;
};

}  // namespace services
