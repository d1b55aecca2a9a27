#pragma once
// The game's one HTTP client: every web request of the game runs here, on libcurl's multi
// interface, polled once a frame in the update phase. A frame never waits for the network: the
// poll only moves data that is already there, and completions are called on the main thread from
// the poll (never from inside start()).
//
// One instance per run on an object "HttpClient" kept across scene changes, so a request outlives
// the scene that made it (an event sent just before a scene change still goes out). Higher layers
// (WebRequestManager and whatever comes after it) start requests here and get one HttpResult back.
//
// Limits on every request (HttpLimits): connect within 10 s, the whole request within 30 s, a
// response body of at most 8 MiB, at most 5 redirects, only http and https (also on redirects),
// TLS certificates and host names always verified.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace services {

struct WebLibrary;

struct HttpLimits {
    long connectTimeoutMs = 10'000;
    long totalTimeoutMs = 30'000;
    std::size_t maxBodyBytes = 8u << 20;
    long maxRedirects = 5;
};

// One part of a multipart form.
struct FormField {
    std::string name;
    std::string value;     // the text, or the file's bytes
    std::string fileName;  // non-empty: sent as a file part
    std::string contentType;
};

struct HttpRequest {
    std::string method = "GET";  // GET, POST, PUT
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;             // POST / PUT payload (ignored when `form` is not empty)
    std::string contentType;      // of `body`; empty sends an empty Content-Type header
    std::vector<FormField> form;  // non-empty: a multipart/form-data POST

    static HttpRequest get(std::string address) {
        HttpRequest r;
        r.url = std::move(address);
        return r;
    }
};

struct HttpResult {
    // True for a network error (refused, unreachable, timed out, too large, bad protocol, TLS)
    // and for an HTTP error status (400 and above).
    bool error = false;
    long status = 0;        // the HTTP status, 0 when no response came
    std::string errorText;  // on error: what went wrong, e.g. "HTTP/1.1 500 Internal Server Error"
    std::string body;       // the response body (also on an HTTP error status)
    std::string contentType;
};

class HttpClient : public engine::Component {
public:
    using Completion = std::function<void(const HttpResult&)>;
    using RequestId = std::uint64_t;

    static constexpr const char* kObjectName = "HttpClient";

    HttpClient();
    ~HttpClient() override;

    // The client of the running engine, created on first use.
    static HttpClient& Current();
    // The client when one exists, else null.
    static HttpClient* Existing();
    // Requests in flight in the running engine's client (0 when there is none).
    static std::size_t RequestsInFlight();

    // Starts a request; `done` is called once, from a later poll, unless the request is cancelled.
    RequestId start(HttpRequest request, Completion done);
    // Drops a request in flight; its completion is not called.
    void cancel(RequestId id);
    std::size_t inFlight() const;

    void setLimits(const HttpLimits& limits) { limits_ = limits; }
    const HttpLimits& limits() const { return limits_; }

    // Moves data and calls the completions of finished requests. Never waits.
    void poll();
    // Waits up to `ms` of real time for network activity (for scripted waits, never in a frame).
    void waitForActivity(int ms);
    // The end of the run: keeps polling up to `seconds` of real time while requests are in
    // flight, then drops the rest. Returns how many were dropped.
    std::size_t finish(double seconds);

protected:
    void update() override { poll(); }
    void onDestroy() override;

private:
    struct Transfer;
    struct Multi;
    // A request refused before it started (a bad address), reported at the next poll.
    struct Refusal {
        RequestId id;
        HttpResult result;
        Completion done;
    };

    void deliver(std::unique_ptr<Transfer> transfer, const HttpResult& result);

    std::string webError_;
    const WebLibrary* web_ = nullptr;  // null when the web library cannot be opened
    std::unique_ptr<Multi> multi_;
    std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
    std::vector<Refusal> refused_;
    RequestId nextId_ = 1;
    HttpLimits limits_;
};

// True for an address that starts with http:// or https:// (either case).
bool isWebAddress(const std::string& url);

}  // namespace services
