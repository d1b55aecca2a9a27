/*
 * Reads facts about the machine from system files, uname and the environment, and keeps them in a
 * map owned by the running engine's registry. The plain getters pass a query and a fallback to
 * cached, which stores non-empty answers only. GetDeviceId does its own lookup under the same
 * lock, because it may also have to create and write its file. Without an engine there is no map,
 * so each call queries again.
 */
#include "services/DeviceInfoUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace services {

namespace {

// The device facts read so far in the running engine; without an engine nothing is kept.
struct DeviceFacts {
    // Held while a value is looked up, queried and stored, so two threads asking for the same fact
    // do not both query it.
    std::mutex lock;
    std::map<std::string, std::string> values;
};

// Returns null without an engine, and callers then work without a cache or a lock.
DeviceFacts* facts() {
    if (!engine::Engine::exists()) return nullptr;
    return &engine::engine().registry().ownOnce<DeviceFacts>([] { return std::make_unique<DeviceFacts>(); });
}

// A missing or unreadable file gives an empty string, which callers treat as no value.
std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The cached value, or `query()` cached when not empty.
template <class Query>
std::string cached(const std::string& name, Query query, const std::string& whenEmpty) {
    DeviceFacts* known = facts();
    if (!known) {
        std::string value = query();
        return value.empty() ? whenEmpty : value;
    }
    // The lock stays held during the query, so a query must not call cached or GetDeviceId itself:
    // std::mutex is not recursive and the thread would block on itself.
    std::lock_guard lock(known->lock);
    if (auto it = known->values.find(name); it != known->values.end()) return it->second;
    std::string value = query();
    // The fallback is returned but not stored, so a fact that was missing is queried again on the
    // next call.
    if (value.empty()) return whenEmpty;
    known->values[name] = value;
    return value;
}

utsname systemName() {
    // Zeroed first, so the fields read as empty strings if uname fails.
    utsname u{};
    uname(&u);
    return u;
}

// Accepts exactly what randomId produces, 32 lower-case hex digits. A shortened file or one with
// capital letters is rejected, and GetDeviceId then makes a new identifier.
bool isHexId(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string randomId() {
    std::random_device device;
    std::string id;
    static const char* hex = "0123456789abcdef";
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t word = device();
        // Takes four bits at a time, lowest first, so the word 0x1a adds "a1000000". Four words of
        // eight digits make the 32 that isHexId expects.
        for (int b = 0; b < 8; ++b) id += hex[(word >> (4 * b)) & 0xf];
    }
    return id;
}

// Writes the identifier into a new file with owner-only permissions; false when that fails.
bool storeId(const std::filesystem::path& file, const std::string& id) {
    // Written beside the target and then renamed over it, so a reader finds the old file or the
    // complete new one. It has to be in the same directory because rename does not work across
    // file systems.
    const std::filesystem::path temp = file.string() + ".new";
    // The mode given to open counts only when the file is created; the fchmod after it also covers
    // a temporary file left by an earlier run.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    // A short write counts as a failure. The fsync comes before the rename so that a crash is less
    // likely to leave an empty file under the final name.
    const bool written = ::write(fd, id.data(), id.size()) == static_cast<ssize_t>(id.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || std::rename(temp.c_str(), file.c_str()) != 0) {
        // The error_code form keeps a failed cleanup from throwing; the caller just gets false.
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

std::string DeviceInfoUtil::osReleaseValue(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Including the equals sign and matching at the line's start keeps "NAME" from picking up
        // "PRETTY_NAME=" or a longer key that begins with NAME.
        if (!line.starts_with(key + "=")) continue;
        std::string v = line.substr(key.size() + 1);
        // Only a matching pair of quotes is removed. The size test comes first because front and
        // back need a non-empty string, and it leaves a lone quote as it is.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
        return v;
    }
    return {};
}

std::string DeviceInfoUtil::languageName(const std::string& locale) {
    static const std::map<std::string, std::string> names = {
        {"af", "Afrikaans"}, {"ar", "Arabic"},     {"bg", "Bulgarian"}, {"ca", "Catalan"},   {"cs", "Czech"},
        {"da", "Danish"},    {"de", "German"},     {"el", "Greek"},     {"en", "English"},   {"es", "Spanish"},
        {"et", "Estonian"},  {"eu", "Basque"},     {"fi", "Finnish"},   {"fr", "French"},    {"he", "Hebrew"},
        {"hu", "Hungarian"}, {"id", "Indonesian"}, {"is", "Icelandic"}, {"it", "Italian"},   {"ja", "Japanese"},
        {"ko", "Korean"},    {"lt", "Lithuanian"}, {"lv", "Latvian"},   {"nb", "Norwegian"}, {"nl", "Dutch"},
        {"no", "Norwegian"}, {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"}, {"ru", "Russian"},
        {"sk", "Slovak"},    {"sl", "Slovenian"},  {"sr", "Serbian"},   {"sv", "Swedish"},   {"th", "Thai"},
        {"tr", "Turkish"},   {"uk", "Ukrainian"},  {"vi", "Vietnamese"}, {"zh", "Chinese"},
    };
    std::string code;
    // Collects the leading lower-case letters: "de_DE.UTF-8" stops at the underscore and gives
    // "de", then "German". "C" and "POSIX" stop at once and give an empty name, while a code not
    // in the table is returned as it is.
    for (char c : locale) {
        if (c < 'a' || c > 'z') break;
        code += c;
    }
    if (code.empty()) return {};
    auto it = names.find(code);
    return it != names.end() ? it->second : code;
}

std::string DeviceInfoUtil::GetDeviceBrand() {
    return cached("brand", [] { return firstLine("/sys/class/dmi/id/sys_vendor"); }, UNKNOWN);
}

std::string DeviceInfoUtil::GetDeviceModel() {
    return cached("model", [] {
        std::string model = firstLine("/sys/class/dmi/id/product_name");
        // Without a product name the machine type from uname stands in, for example "x86_64".
        return model.empty() ? std::string(systemName().machine) : model;
    }, UNKNOWN);
}

std::string DeviceInfoUtil::GetOsVersion() {
    return cached("os", [] {
        const std::string text = fileText("/etc/os-release");
        std::string v = osReleaseValue(text, "PRETTY_NAME");
        return v.empty() ? osReleaseValue(text, "NAME") : v;
    }, UNKNOWN);
}

std::string DeviceInfoUtil::GetOsSdkIntVersion() {
    return cached("sdk", [] { return std::string(systemName().release); }, UNKNOWN);
}

namespace {
std::string localeText() {
    // The order follows the usual locale precedence, LC_ALL first. A variable set to an empty text
    // is passed over as if unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return {};
}
}  // namespace

std::string DeviceInfoUtil::GetCountry() {
    return cached("country", [] { return languageName(localeText()); }, "");
}

// Runs the same query as GetCountry but under its own cache name, so the two fallbacks stay
// separate.
std::string DeviceInfoUtil::GetLocalLanguage() {
    return cached("language", [] { return languageName(localeText()); }, "en");
}

std::string DeviceInfoUtil::GetDeviceId(const std::filesystem::path& dataDir) {
    DeviceFacts* known = facts();
    std::unique_lock<std::mutex> lock;
    // Held from the lookup to the final store, file work included, so two threads cannot each make
    // an identifier for one directory.
    if (known) lock = std::unique_lock(known->lock);
    // The directory is part of the key, so identifiers of different data directories do not mix in
    // one engine.
    const std::string key = "id:" + dataDir.string();
    if (known)
        if (auto it = known->values.find(key); it != known->values.end()) return it->second;
    std::string id;
    if (!dataDir.empty()) {
        const std::filesystem::path file = dataDir / kDeviceIdFile;
        id = firstLine(file);
        if (isHexId(id)) {
            // Kept private even when something widened its permissions.
            std::error_code ec;
            std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::replace, ec);
        } else {
            id = randomId();
            // A failed write is not fatal: the new identifier is still returned, and cached below
            // when an engine runs.
            if (!storeId(file, id)) engine::Log::warning("device id: cannot write " + file.string() + "; using one for this run");
        }
    } else {
        id = randomId();
    }
    if (known) known->values[key] = id;
    return id;
}

std::string DeviceInfoUtil::GetDeviceId() {
    return GetDeviceId(engine::Engine::exists() ? engine::engine().config().dataDir : std::filesystem::path());
}

void DeviceInfoUtil::clearCache() {
    // Looks the facts up without creating them, so clearing before anything was read does nothing.
    if (DeviceFacts* known = engine::registered<DeviceFacts>()) {
        std::lock_guard lock(known->lock);
        known->values.clear();
    }
}

}  // namespace services
