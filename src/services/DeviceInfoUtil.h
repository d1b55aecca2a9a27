#pragma once
// Facts about the device, for the statistics requests. On the desktop: the hardware maker and
// model from the firmware tables (/sys/class/dmi/id), the system from /etc/os-release, the kernel
// release from uname, the language from the locale environment. Each value is cached as text after
// its first successful query; a missing value reads as "unknown" (the country as empty).
//
// The device identifier is random (128 bits as 32 hex digits), made on first use and kept in the
// data directory in the file "device-id", readable by its owner only; without a data directory it
// lives for the process. It identifies an installation, not a person, and never reaches the log.

#include <filesystem>
#include <string>

namespace services {

class DeviceInfoUtil {
public:
    static constexpr const char* UNKNOWN = "unknown";
    static constexpr const char* kDeviceIdFile = "device-id";

    static std::string GetDeviceBrand();
    static std::string GetDeviceModel();
    static std::string GetOsVersion();
    static std::string GetOsSdkIntVersion();
    // The name of the system language ("English"); empty when the locale names none.
    static std::string GetCountry();
    // The same name; "en" when empty.
    static std::string GetLocalLanguage();
    // The identifier kept in `dataDir` (made there when missing or unreadable).
    static std::string GetDeviceId(const std::filesystem::path& dataDir);
    // The identifier for the running engine's data directory.
    static std::string GetDeviceId();

    // The language name of a locale text such as "de_DE.UTF-8"; empty for "C", "POSIX" or "".
    static std::string languageName(const std::string& locale);
    // A value of an os-release text ("PRETTY_NAME"), quotes removed; empty when absent.
    static std::string osReleaseValue(const std::string& text, const std::string& key);
    // Forgets every value cached in the running engine (tests; a new engine starts with none).
    static void clearCache();
};

}  // namespace services
