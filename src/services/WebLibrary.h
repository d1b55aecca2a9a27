#pragma once
// The web library (libcurl), opened the first time a web request is made rather than when the
// game starts: it brings in a TLS stack and a dozen protocol libraries that a start which makes no
// request has no use for, and loading them costs time and memory at every launch.
//
// Only the header's declarations are used at build time; the functions are looked up in the
// library when it opens. The library's interface (soname libcurl.so.4) is stable, so the
// functions have the types the header gives them.

// The header's type-checking macros would stand in for the functions' names below.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <string>

namespace services {

#define GLIMMER_WEB_FUNCTIONS(X) \
    X(curl_global_init)          \
    X(curl_easy_init)            \
    X(curl_easy_cleanup)         \
    X(curl_easy_setopt)          \
    X(curl_easy_getinfo)         \
    X(curl_easy_strerror)        \
    X(curl_slist_append)         \
    X(curl_slist_free_all)       \
    X(curl_mime_init)            \
    X(curl_mime_free)            \
    X(curl_mime_addpart)         \
    X(curl_mime_name)            \
    X(curl_mime_data)            \
    X(curl_mime_filename)        \
    X(curl_mime_type)            \
    X(curl_multi_init)           \
    X(curl_multi_cleanup)        \
    X(curl_multi_add_handle)     \
    X(curl_multi_remove_handle)  \
    X(curl_multi_perform)        \
    X(curl_multi_info_read)      \
    X(curl_multi_poll)

struct WebLibrary {
#define GLIMMER_WEB_MEMBER(name) decltype(&::name) name = nullptr;
    GLIMMER_WEB_FUNCTIONS(GLIMMER_WEB_MEMBER)
#undef GLIMMER_WEB_MEMBER

    // The library, opened and initialised on the first call; null when it cannot be opened (then
    // `error` says why, on every call).
    static const WebLibrary* get(std::string& error);
};

}  // namespace services
