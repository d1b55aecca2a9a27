#pragma once
// Facts about the application: its version code, the build's version (major.minor.patch) as one
// number, major * 10000 + minor * 100 + patch ("0.1.0" is 100). Computed once, logged as
// "versionCode:" followed by the number, then cached.

#include <string>
#include <string_view>

namespace services {

class AppInfoUtil {
public:
    static std::string GetAppVersionCode();
    // The version code of a version text; 0 when it is not major.minor.patch.
    static int versionCodeOf(std::string_view version);
};

}  // namespace services
