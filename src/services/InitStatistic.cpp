/*
 * Sends the application's start, first-install and quit events through StatisticsManager and keeps
 * their markers in the preferences.
 */
#include "services/InitStatistic.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "util/DateText.h"
#include "services/StatisticConstant.h"
#include "services/StatisticsManager.h"

namespace services {

namespace AppEnv = StatisticConstant::AppEnv;

void InitStatistic::start() {
    auto& prefs = engine::engine().prefs();
    engine::Log::info("statistic App Open");
    StatisticsManager::Instance()->Send(AppEnv::TYPE, AppEnv::ACTION_APP_OPEN);
    prefs.setString(KEY_APP_START_DATE, util::nowDateText());
    // A missing key reads as 0, so the install event goes out until the 1 is stored.
    if (prefs.getInt(KEY_APP_NEW_INSTALL, 0) == 0) {
        engine::Log::info("statistic App NewInstall");
        StatisticsManager::Instance()->Send(AppEnv::TYPE, AppEnv::ACTION_NEW_INSTALL);
        prefs.setInt(KEY_APP_NEW_INSTALL, 1);
    }
    prefs.flush();
}

void InitStatistic::onApplicationQuit() {
    // Without a stored start date no usage event is sent.
    if (!engine::engine().prefs().getString(KEY_APP_START_DATE).empty())
        StatisticsManager::Instance()->Send(AppEnv::TYPE, AppEnv::ACTION_USE_TIME);
}

}  // namespace services
