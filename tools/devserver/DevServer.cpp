/*
 * Serves a set of mounted services from one loopback HTTP server with a listening thread of its
 * own, and writes the address list the game reads. Handlers put their routes on the server as they
 * are added, so add() belongs before start(). The addresses in baseUrl() and servicesJson() are
 * right only after start() has set the port.
 */
#include "DevServer.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace devserver {

DevServer::DevServer(Options options) : options_(std::move(options)), server_(std::make_unique<httplib::Server>()) {}

DevServer::~DevServer() { stop(); }

void DevServer::add(std::unique_ptr<Handler> handler) {
    handler->mount(*server_);
    handlers_.push_back(std::move(handler));
}

int DevServer::start() {
    if (thread_.joinable()) return port_;
    // Port 0 takes whatever free port the system gives; a fixed port is returned only if its bind
    // succeeds, otherwise -1.
    port_ = options_.port == 0 ? server_->bind_to_any_port("127.0.0.1")
                               : (server_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1);
    if (port_ < 0) return -1;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop() that comes before the loop runs would be lost.
    while (!server_->is_running()) std::this_thread::yield();
    return port_;
}

void DevServer::stop() {
    // Not joinable means not started or already stopped, so the destructor may call this after an
    // explicit stop().
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
}

std::string DevServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string DevServer::servicesJson() const {
    nlohmann::ordered_json j;
    for (const auto& h : handlers_) j[h->servicesKey()] = baseUrl() + h->path();
    j["channel"] = "devserver";
    j["show_debug_log"] = true;
    return j.dump(2) + "\n";
}

void addStandardHandlers(DevServer& server, const Options& options) {
    server.add(makeRemoteConfigHandler(options));
    server.add(makeStatisticsHandler(options));
    server.add(makeAdCardsHandler(options));
}

std::string maskDeviceId(const std::string& query) {
    std::string out;
    std::size_t at = 0;
    for (;;) {
        // With no further '&', find gives npos and min turns it into the query's end, so the last
        // pair is handled like the others and then returned.
        const std::size_t amp = std::min(query.find('&', at), query.size());
        std::string pair = query.substr(at, amp - at);
        if (pair.starts_with("mid=")) {
            // FNV-1a, eight hex digits: enough to tell devices apart in a developer's log.
            std::uint32_t h = 2166136261u;
            for (unsigned char c : pair.substr(4)) h = (h ^ c) * 16777619u;
            char hex[9];
            std::snprintf(hex, sizeof hex, "%08x", h);
            pair = std::string("mid=#") + hex;
        }
        out += pair;
        if (amp == query.size()) return out;
        out += '&';
        at = amp + 1;
    }
}

}  // namespace devserver
