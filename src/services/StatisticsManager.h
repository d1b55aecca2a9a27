#pragma once
// The usage-statistics beacon: one plain HTTP GET per event to the statistics address of the
// services file, everything in the query string, the answer only logged. Events are
// fire-and-forget: nothing is queued, retried or stored.
//
// The address: the base address, then "?action=", "&appver=", "&brand=", "&channel=", "&mid=",
// "&model=", "&os=", "&type=", "&user_country=" and "&ex1=", "&ex2=" ... for the extra values, each
// value encoded by EncodeStr. No time stamp, no signature.
//
// Nothing is sent when the services file names no statistics address, or while the player has
// turned "Usage statistics" off in the settings (preference "UsageStatistics", 1 = on, absent
// reads as on). The log line "send statistic url ..." shows the address with the device
// identifier hidden.
//
// Instance() lives on a scene object "StatisticsManager", made on first use in each scene.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace services {

class StatisticsManager : public engine::Component {
public:
    static constexpr const char* CHARSET = "UTF-8";
    static constexpr const char* kObjectName = "StatisticsManager";
    static constexpr const char* kEnabledKey = "UsageStatistics";

    static StatisticsManager* Instance();

    void Send(std::string_view type, std::string_view action, const std::vector<std::string>& ext = {});
    // Send with one extra value, the current level ("OpenLevel", absent 1).
    void SendAdsEvent(std::string_view type, std::string_view action);
    std::string AppendParamToUrl(std::string_view type, std::string_view action, const std::vector<std::string>& ext) const;
    static std::string EncodeStr(std::string_view str);
    void OnSendResult(bool success, const std::string& result);

    // The "Usage statistics" setting.
    static bool enabled();
    static void setEnabled(bool on);

    // The address with the value of "mid" replaced, for the log.
    static std::string withoutDeviceId(const std::string& url);

protected:
    void onDestroy() override;
};

}  // namespace services
