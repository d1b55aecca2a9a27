/*
 * Opens libcurl at run time and fills a table with its functions. The first WebLibrary::get does
 * the work; later calls return the same table or the same error text.
 */
#include "services/WebLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace services {

namespace {

constexpr const char* kLibraryFile = "libcurl.so.4";

struct Loaded {
    WebLibrary library;
    bool ok = false;
    std::string error;
};

Loaded load() {
    // RTLD_NOW resolves the library's own symbols here, so a missing dependency shows up as an
    // open error and not in the middle of a transfer.
    Loaded out;
    // Kept open for the rest of the run: transfers and the library's global state live in it.
    void* handle = dlopen(kLibraryFile, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        out.error = std::string("cannot open the web library ") + kLibraryFile + ": " + (reason ? reason : "unknown error");
        return out;
    }
// Expands once for each listed function. The first name not found ends load() with ok still false,
// so a half-filled table is never handed out.
#define GLIMMER_WEB_LOOKUP(name)                                                              \
    out.library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));            \
    if (!out.library.name) {                                                                  \
        out.error = std::string("the web library ") + kLibraryFile + " has no function " #name; \
        return out;                                                                           \
    }
    GLIMMER_WEB_FUNCTIONS(GLIMMER_WEB_LOOKUP)
#undef GLIMMER_WEB_LOOKUP
    if (out.library.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        out.error = std::string("the web library ") + kLibraryFile + " did not initialise";
        return out;
    }
    out.ok = true;
    return out;
}

}  // namespace

const WebLibrary* WebLibrary::get(std::string& error) {
    static std::once_flag once;
    static Loaded loaded;
    // Threads that arrive together wait for the one load. A failure is kept too and is not tried
    // again during the run.
    std::call_once(once, [] { loaded = load(); });
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.library;
}

}  // namespace services
