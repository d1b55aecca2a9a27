/*
 * Turns a usage event into a GET address and hands it to WebRequestManager. Send first checks that
 * an address is configured and that the player allows statistics, then AppendParamToUrl joins the
 * parameters and passes each value through EncodeStr. The log gets a copy of the address with the
 * device id masked. The answer comes back later through OnSendResult, which logs it.
 */
#include "services/StatisticsManager.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "services/AppInfoUtil.h"
#include "services/DeviceInfoUtil.h"
#include "services/GameConfig.h"
#include "services/WebRequestManager.h"

namespace services {

namespace {

// Characters that are encoded although printable ASCII.
bool reserved(unsigned char c) {
    // Most of these have a meaning in an address. Left unencoded, an & or = inside a value would
    // split it into another parameter.
    static constexpr std::string_view kReserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    return kReserved.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string flavor() {
    if (GameConfig* c = GameConfig::THIS()) return c->flavor;
    return GameConfig::runServices().channel;
}

}  // namespace

StatisticsManager* StatisticsManager::Instance() {
    // A component that is destroyed but still registered counts as absent, so a new one is made
    // and registered in its place.
    if (StatisticsManager* s = engine::registered<StatisticsManager>(); s && !s->isDestroyed()) return s;
    StatisticsManager* created = engine::world().createObject(kObjectName)->addComponent<StatisticsManager>();
    engine::engine().registry().set<StatisticsManager>(created);
    return created;
}

void StatisticsManager::onDestroy() { gameObject().world().engine().registry().clear<StatisticsManager>(this); }

std::string StatisticsManager::EncodeStr(std::string_view str) {
    // The text is UTF-8 already: each byte is looked at on its own.
    std::string out;
    // The unsigned type matters: as a signed char, a byte above 0x7f would be negative and print
    // as more than two hex digits.
    for (unsigned char c : str) {
        if (c == ' ') {
            out += '+';
        } else if (c < 0x20 || c > 0x7e || reserved(c)) {
            // Room for the percent sign, two digits and the terminating zero. A slash becomes %2f,
            // and the two bytes of é become %c3%a9.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string StatisticsManager::AppendParamToUrl(std::string_view type, std::string_view action,
                                                const std::vector<std::string>& ext) const {
    std::string url = GameConfig::runServices().statistics.value_or("");
    auto param = [&url](const char* name, std::string_view value) { url.append(name).append(EncodeStr(value)); };
    param("?action=", action);
    param("&appver=", AppInfoUtil::GetAppVersionCode());
    param("&brand=", DeviceInfoUtil::GetDeviceBrand());
    param("&channel=", flavor());
    param("&mid=", DeviceInfoUtil::GetDeviceId());
    param("&model=", DeviceInfoUtil::GetDeviceModel());
    param("&os=", DeviceInfoUtil::GetOsVersion());
    param("&type=", type);
    param("&user_country=", DeviceInfoUtil::GetCountry());
    // The extra values are numbered from 1, so two entries give &ex1= and &ex2=. An empty list
    // adds nothing.
    for (std::size_t i = 0; i < ext.size(); ++i) url.append("&ex" + std::to_string(i + 1) + "=").append(EncodeStr(ext[i]));
    return url;
}

std::string StatisticsManager::withoutDeviceId(const std::string& url) {
    const auto at = url.find("&mid=");
    if (at == std::string::npos) return url;
    // Skips the five characters of "&mid=". EncodeStr writes an & inside a value as %26, so the
    // next plain & ends the id: "&mid=ab12&model=x" becomes "&mid=(hidden)&model=x".
    const auto valueStart = at + 5;
    const auto valueEnd = url.find('&', valueStart);
    return url.substr(0, valueStart) + "(hidden)" + (valueEnd == std::string::npos ? "" : url.substr(valueEnd));
}

void StatisticsManager::Send(std::string_view type, std::string_view action, const std::vector<std::string>& ext) {
    if (!GameConfig::runServices().statistics) return;  // said once, when the services file was read
    if (!enabled()) {
        engine::Log::debug("statistic not sent (usage statistics are off): " + std::string(type) + " " + std::string(action));
        return;
    }
    const std::string url = AppendParamToUrl(type, action, ext);
    engine::Log::info("send statistic url " + withoutDeviceId(url));
    // The answer arrives in a later frame, when this component may be gone. The callback therefore
    // looks the instance up again instead of capturing this, and logs the result itself when there
    // is none.
    WebRequestManager::Instance()->Get(url, [](bool error, const std::string& result) {
        if (StatisticsManager* s = engine::registered<StatisticsManager>()) s->OnSendResult(!error, result);
        else engine::Log::info("send statistic result " + result);
    });
}

void StatisticsManager::SendAdsEvent(std::string_view type, std::string_view action) {
    Send(type, action, {std::to_string(engine::engine().prefs().getInt("OpenLevel", 1))});
}

void StatisticsManager::OnSendResult(bool /*success*/, const std::string& result) {
    engine::Log::info("send statistic result " + result);
}

bool StatisticsManager::enabled() { return engine::engine().prefs().getInt(kEnabledKey, 1) != 0; }

void StatisticsManager::setEnabled(bool on) {
    auto& prefs = engine::engine().prefs();
    prefs.setInt(kEnabledKey, on ? 1 : 0);
    // Flushed at once so that the player's choice does not wait for some later write of the
    // preferences.
    prefs.flush();
}

}  // namespace services
