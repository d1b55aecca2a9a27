#pragma once
// A real HTTP server on 127.0.0.1 for network tests: cpp-httplib on a free port, serving on its
// own thread. (A port where nothing listens and a server that never answers: SilentServer.h.)

#include <httplib.h>

#include <functional>
#include <string>
#include <thread>

#include "support/SilentServer.h"

namespace testsupport {

class LocalServer {
public:
    explicit LocalServer(const std::function<void(httplib::Server&)>& routes) {
        routes(server_);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the loop runs would be lost, and the join would wait forever.
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~LocalServer() {
        server_.stop();
        thread_.join();
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace testsupport
