/*
 * Packs a three-part version text into one number and keeps the build's own code after the first
 * request.
 */
#include "services/AppInfoUtil.h"

#include <charconv>
#include <mutex>

#include "engine/Log.h"

namespace services {

int AppInfoUtil::versionCodeOf(std::string_view version) {
    int parts[3] = {0, 0, 0};
    const char* at = version.data();
    const char* end = version.data() + version.size();
    for (int i = 0; i < 3; ++i) {
        auto [next, ec] = std::from_chars(at, end, parts[i]);
        // Two digits per part stop codes from colliding: 1.100.0 would otherwise equal 2.0.0. So
        // 1.2.3 gives 10203, and a missing number gives 0.
        if (ec != std::errc() || parts[i] < 0 || parts[i] > 99) return 0;
        at = next;
        if (i < 2) {
            if (at == end || *at != '.') return 0;
            ++at;
        }
    }
    // Text left after the patch number, as in "1.2.3-beta", makes the result 0.
    return at == end ? parts[0] * 10000 + parts[1] * 100 + parts[2] : 0;
}

std::string AppInfoUtil::GetAppVersionCode() {
    static std::once_flag once;
    static std::string code;
    std::call_once(once, [] {
        code = std::to_string(versionCodeOf(GLIMMER_VERSION));
        engine::Log::info("versionCode:" + code);
    });
    return code;
}

}  // namespace services
