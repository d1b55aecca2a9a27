/*
 * Runs a small HTTP server on its own thread and turns the first request for kPath into a
 * LoginAnswer. The handler writes answer_ on a server thread while the owner reads it through
 * answer(), so both take mutex_. The order is start, redirectUri, repeated calls of answer, then
 * stop.
 */
#include "social/LoginListener.h"

#include <httplib.h>

#include <openssl/crypto.h>

namespace social {

namespace {
bool sameText(const std::string& a, const std::string& b) {
    // The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both; its time
    // does not tell where the texts differ.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

const char* kDonePage =
    "<!doctype html><meta charset=utf-8><title>Glimmer Pop</title>"
    "<body style='font-family:sans-serif;text-align:center;margin-top:4em'><h1>%s</h1>"
    "<p>You can close this window and return to the game.</p></body>";

std::string page(const std::string& heading) {
    std::string p = kDonePage;
    p.replace(p.find("%s"), 2, heading);
    return p;
}
}  // namespace

LoginListener::LoginListener(std::string expectedState)
    : expectedState_(std::move(expectedState)), server_(std::make_unique<httplib::Server>()) {}

LoginListener::~LoginListener() { stop(); }

bool LoginListener::start() {
    server_->Get(kPath, [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        if (answer_) {
            res.status = 410;
            res.set_content(page("This login has already ended"), "text/html");
            return;
        }
        LoginAnswer a;
        const std::string state = req.get_param_value("state");
        // The state is checked before anything else is believed. A mismatch also becomes the final
        // answer, so a later correct request gets 410.
        if (!req.has_param("state") || !sameText(state, expectedState_)) {
            a.reason = "the answer's state does not match the login's";
        } else if (req.has_param("error")) {
            a.kind = LoginAnswer::Kind::Refused;
            a.reason = req.get_param_value("error");
        } else if (!req.get_param_value("code").empty()) {
            a.kind = LoginAnswer::Kind::Code;
            a.code = req.get_param_value("code");
        } else {
            a.reason = "the answer holds neither a code nor an error";
        }
        res.set_content(page(a.kind == LoginAnswer::Kind::Code ? "Logged in" : "Login failed"), "text/html");
        answer_ = std::move(a);
    });
    // Binding before the thread starts means port_ is known to redirectUri once start returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop() before the loop runs would be lost.
    while (!server_->is_running()) std::this_thread::yield();
    return true;
}

std::string LoginListener::redirectUri() const { return "http://127.0.0.1:" + std::to_string(port_) + kPath; }

std::optional<LoginAnswer> LoginListener::answer() {
    std::lock_guard lock(mutex_);
    return answer_;
}

void LoginListener::stop() {
    // Lets stop run twice, or without a successful start. Don't call it holding mutex_: the join
    // could wait for a handler that needs it.
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
}

}  // namespace social
