/*
 * Runs web requests on a libcurl multi handle without blocking the caller. A request enters
 * through start(), which either builds a Transfer and adds it to the multi handle or queues a
 * Refusal. poll() then reports refusals, lets libcurl move data through the Transfer callbacks,
 * and turns each finished transfer into one HttpResult for its completion. An easy handle has to
 * leave the multi handle before its Transfer is destroyed, so the paths that drop transfers all
 * remove it first.
 */
#include "services/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "services/WebLibrary.h"

namespace services {

namespace {

std::string lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// libcurl passes header lines with their line ending, so "HTTP/1.1 404 Not Found\r\n" has to lose
// it before it can serve as an error text.
std::string trimLineEnd(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// The shift divides by 1048576 and rounds down: 8388608 bytes give "8 MiB", and a limit below one
// mebibyte would read "0 MiB".
std::string megabytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

bool isWebAddress(const std::string& url) {
    const std::string start = lower(url.substr(0, 8));
    return start.starts_with("http://") || start.starts_with("https://");
}

// Owns the multi handle for the client's lifetime. Copying is deleted because two copies would
// clean up the same handle twice.
struct HttpClient::Multi {
    explicit Multi(const WebLibrary& library) : web(library), handle(library.curl_multi_init()) {}
    ~Multi() { web.curl_multi_cleanup(handle); }
    Multi(const Multi&) = delete;
    Multi& operator=(const Multi&) = delete;
    const WebLibrary& web;
    CURLM* handle;
};

// State of one request, from start() until its completion has returned. libcurl holds raw pointers
// to this object, its error buffer and its request body, so it must stay at one address. That is
// why it lives behind a unique_ptr: handing over ownership does not move the object.
struct HttpClient::Transfer {
    const WebLibrary* web = nullptr;
    RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    HttpRequest request;  // owns the bytes libcurl sends
    Completion done;
    std::string body;
    std::string statusLine;
    std::size_t maxBody = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The easy handle must already be out of the multi handle here. The header list and the form
    // are freed only now because libcurl uses them during the transfer without taking ownership.
    ~Transfer() {
        if (mime) web->curl_mime_free(mime);
        if (headers) web->curl_slist_free_all(headers);
        if (easy) web->curl_easy_cleanup(easy);
    }

    // libcurl calls this for each piece of the body and treats a return value other than n as a
    // write error. A body that exactly reaches maxBody is accepted. With 8388000 bytes stored and
    // a limit of 8388608, a piece of 1000 would make 8389000, so it is rejected whole.
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        if (t->body.size() + n > t->maxBody) {
            t->tooLarge = true;
            return 0;  // aborts the transfer
        }
        t->body.append(data, n);
        return n;
    }

    // Called once per header line, status lines included. The data has no terminating zero, so the
    // line is built from its length.
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        std::string line(data, n);
        // After redirects the last status line is the one that counts.
        if (line.starts_with("HTTP/")) t->statusLine = trimLineEnd(line);
        return n;
    }

    // Needs web, easy and request to be set already, since libcurl is given pointers into this
    // object.
    void configure(const HttpLimits& limits) {
        maxBody = limits.maxBodyBytes;
        web->curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        // poll() reads this pointer back to get from a finished easy handle to its Transfer.
        web->curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        web->curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        web->curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        web->curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
        web->curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
        // Stops early when the server announces a length above the limit; onBody counts the bytes
        // that really arrive, which covers responses without an announced length.
        web->curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
        web->curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        web->curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits.maxRedirects);
        web->curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // isWebAddress() sees only the first address, so redirect targets are restricted here.
        web->curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        web->curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        web->curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        web->curl_easy_setopt(easy, CURLOPT_USERAGENT, "glimmer-pop/" GLIMMER_VERSION);
        web->curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
        web->curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        web->curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
        web->curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        for (const auto& [name, value] : request.headers)
            headers = web->curl_slist_append(headers, (name + ": " + value).c_str());
        // A form takes precedence over method and body. Without one, a body is sent only for POST
        // and PUT; a GET ignores it.
        if (!request.form.empty()) {
            configureForm();
        } else if (request.method == "POST" || request.method == "PUT") {
            // "Name;" sends the header with an empty value.
            const std::string type = request.contentType.empty() ? "Content-Type;" : "Content-Type: " + request.contentType;
            headers = web->curl_slist_append(headers, type.c_str());
            // The explicit size lets the body contain zero bytes, which would otherwise end it
            // early.
            web->curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            // libcurl does not copy this data, so request.body must stay unchanged until the
            // transfer is over.
            web->curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            // CURLOPT_POSTFIELDS has selected POST; this replaces only the method word and keeps
            // the body handling.
            if (request.method == "PUT") web->curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
        }
        if (headers) web->curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    }

    // curl_mime_data copies the value and takes its size, so file contents with zero bytes pass
    // intact. The form itself stays owned by the Transfer.
    void configureForm() {
        mime = web->curl_mime_init(easy);
        for (const FormField& f : request.form) {
            curl_mimepart* part = web->curl_mime_addpart(mime);
            web->curl_mime_name(part, f.name.c_str());
            web->curl_mime_data(part, f.value.data(), f.value.size());
            if (!f.fileName.empty()) web->curl_mime_filename(part, f.fileName.c_str());
            if (!f.contentType.empty()) web->curl_mime_type(part, f.contentType.c_str());
        }
        web->curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
    }

    // Must run while the easy handle is alive, because status, content type and error details are
    // read from it. On a transfer error a partly received body is left out.
    HttpResult result(CURLcode code) const {
        HttpResult r;
        web->curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
        if (const char* type = nullptr; web->curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
            r.contentType = type;
        if (code != CURLE_OK) {
            r.error = true;
            // An abort by onBody reaches us as a plain write error; the tooLarge flag is what
            // allows the clearer message.
            if (tooLarge || code == CURLE_FILESIZE_EXCEEDED)
                r.errorText = "the response is larger than the limit of " + megabytes(maxBody);
            else
                r.errorText = errorBuffer[0] ? std::string(errorBuffer) : std::string(web->curl_easy_strerror(code));
            return r;
        }
        r.body = body;
        if (r.status >= 400) {
            r.error = true;
            r.errorText = statusLine.empty() ? "HTTP " + std::to_string(r.status) : statusLine;
        }
        return r;
    }
};

// webError_ must stay declared before web_: members are initialised in that order, and the library
// lookup receives webError_ as an argument.
HttpClient::HttpClient() : web_(WebLibrary::get(webError_)) {
    if (web_)
        multi_ = std::make_unique<Multi>(*web_);
    else
        engine::Log::warning("web requests: " + webError_ + "; every request fails");
}

// Without a web library transfers_ is always empty, because start() refuses first, so the loop
// never touches the null pointers.
HttpClient::~HttpClient() {
    for (auto& [id, t] : transfers_) web_->curl_multi_remove_handle(multi_->handle, t->easy);
    transfers_.clear();
}

HttpClient& HttpClient::Current() {
    if (HttpClient* c = Existing()) return *c;
    engine::World& world = engine::world();
    engine::GameObject* object = world.createObject(kObjectName);
    world.keepAcrossLoads(object);
    HttpClient* client = object->addComponent<HttpClient>();
    world.engine().registry().set<HttpClient>(client);
    return *client;
}

// A client that is destroyed but still registered counts as absent, so Current() makes a new one
// instead of returning it.
HttpClient* HttpClient::Existing() {
    HttpClient* c = engine::registered<HttpClient>();
    return c && !c->isDestroyed() ? c : nullptr;
}

std::size_t HttpClient::RequestsInFlight() {
    const HttpClient* c = Existing();
    return c ? c->inFlight() : 0;
}

// Refusals count too, since their completions are still owed; finish() therefore keeps polling for
// them.
std::size_t HttpClient::inFlight() const { return transfers_.size() + refused_.size(); }

// The id is taken before any check, so a refused request can be cancelled like a running one.
HttpClient::RequestId HttpClient::start(HttpRequest request, Completion done) {
    const RequestId id = nextId_++;
    if (!isWebAddress(request.url)) {
        HttpResult refusal;
        refusal.error = true;
        refusal.errorText = "only http and https addresses are allowed: \"" + request.url + "\"";
        refused_.push_back({id, std::move(refusal), std::move(done)});
        return id;
    }
    if (!web_) {
        HttpResult refusal;
        refusal.error = true;
        refusal.errorText = webError_;
        refused_.push_back({id, std::move(refusal), std::move(done)});
        return id;
    }
    auto t = std::make_unique<Transfer>();
    t->web = web_;
    t->id = id;
    t->easy = web_->curl_easy_init();
    // The request has to be moved in before configure(), which hands libcurl a pointer to its
    // body.
    t->request = std::move(request);
    t->done = std::move(done);
    t->configure(limits_);
    web_->curl_multi_add_handle(multi_->handle, t->easy);
    transfers_.emplace(id, std::move(t));
    return id;
}

// An unknown or already finished id matches nothing and is ignored.
void HttpClient::cancel(RequestId id) {
    std::erase_if(refused_, [id](const Refusal& r) { return r.id == id; });
    if (auto it = transfers_.find(id); it != transfers_.end()) {
        web_->curl_multi_remove_handle(multi_->handle, it->second->easy);
        transfers_.erase(it);
    }
}

void HttpClient::deliver(std::unique_ptr<Transfer> transfer, const HttpResult& result) {
    if (transfer->done) transfer->done(result);
}

void HttpClient::poll() {
    // Refusals first, in the order they were made; a completion may start new requests.
    auto refused = std::move(refused_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly. Refusals added
    // by the completions below wait for the next poll.
    refused_.clear();
    for (Refusal& r : refused)
        if (r.done) r.done(r.result);
    if (transfers_.empty()) return;

    int running = 0;
    web_->curl_multi_perform(multi_->handle, &running);
    // Results are collected first and delivered after the loop, because a completion may start or
    // cancel requests and so change transfers_ and the multi handle.
    std::vector<std::pair<std::unique_ptr<Transfer>, HttpResult>> finished;
    int queued = 0;
    while (CURLMsg* msg = web_->curl_multi_info_read(multi_->handle, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* raw = nullptr;
        web_->curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
        // The code is copied first because removing the handle invalidates msg.
        const CURLcode code = msg->data.result;
        web_->curl_multi_remove_handle(multi_->handle, msg->easy_handle);
        auto it = transfers_.find(raw->id);
        if (it == transfers_.end()) continue;
        HttpResult result = raw->result(code);
        finished.emplace_back(std::move(it->second), std::move(result));
        transfers_.erase(it);
    }
    for (auto& [transfer, result] : finished) deliver(std::move(transfer), result);
}

void HttpClient::waitForActivity(int ms) {
    // Waiting would only delay a pending refusal, and with no transfers there is no activity to
    // wait for.
    if (!refused_.empty() || transfers_.empty()) return;
    web_->curl_multi_poll(multi_->handle, nullptr, 0, ms, nullptr);
}

std::size_t HttpClient::finish(double seconds) {
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
    poll();
    while (inFlight() > 0 && clock::now() < end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now()).count();
        // Each wait lasts 1 to 100 ms: with 250 ms left it is 100, and with 0.4 ms left the count
        // is 0 and becomes 1, which avoids a busy loop.
        waitForActivity(static_cast<int>(std::clamp<long long>(left, 1, 100)));
        poll();
    }
    const std::size_t dropped = inFlight();
    if (dropped > 0)
        engine::Log::info("web requests: " + std::to_string(dropped) + " still in flight at the end, dropped");
    for (auto& [id, t] : transfers_) web_->curl_multi_remove_handle(multi_->handle, t->easy);
    transfers_.clear();
    refused_.clear();
    return dropped;
}

// Remaining requests are dropped without calling their completions.
void HttpClient::onDestroy() {
    gameObject().world().engine().registry().clear<HttpClient>(this);
    for (auto& [id, t] : transfers_) web_->curl_multi_remove_handle(multi_->handle, t->easy);
    transfers_.clear();
    refused_.clear();
}

}  // namespace services
