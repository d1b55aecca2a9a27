#pragma once
// The development server: plays, on 127.0.0.1, every server the game talks to, so a developer (or
// a test) can run the game against real HTTP and watch what it sends. Each service is a Handler in
// its own file that mounts its routes; a new service (ad cards, the social endpoint) is one more
// handler file and one line in addStandardHandlers.
//
// Today:
//   GET /remote-config.json   the remote configuration document (RemoteConfigHandler.cpp)
//   GET /glimmerpop?...       the statistics beacon; every request is appended to a log
//                             (StatisticsHandler.cpp)
//   GET /ads/card?format=...  an ad card (AdCardsHandler.cpp)

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace devserver {

struct Options {
    int port = 0;                                // 0: any free port
    std::filesystem::path remoteConfigFile;      // empty: the built-in sample document
    std::filesystem::path statisticsLog;         // empty: statistics lines go to stdout
    int adsNoFill = 0;                           // card requests answered "no fill" (-1: all)
};

// One service of the development server.
class Handler {
public:
    virtual ~Handler() = default;
    // A short name for the listing printed at start ("remote config").
    virtual std::string name() const = 0;
    // The path a client uses, relative to the server's base address ("/remote-config.json").
    virtual std::string path() const = 0;
    // The key of the game's services file that takes the handler's address ("remote_config").
    virtual std::string servicesKey() const = 0;
    // Adds the routes; called once, before the server listens.
    virtual void mount(httplib::Server& server) = 0;
};

std::unique_ptr<Handler> makeRemoteConfigHandler(const Options& options);
std::unique_ptr<Handler> makeStatisticsHandler(const Options& options);
std::unique_ptr<Handler> makeAdCardsHandler(const Options& options);

class DevServer {
public:
    explicit DevServer(Options options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    void add(std::unique_ptr<Handler> handler);
    // Binds 127.0.0.1 and serves on a thread of its own; returns the port, or -1 when it cannot bind.
    int start();
    void stop();

    int port() const { return port_; }
    std::string baseUrl() const;
    const std::vector<std::unique_ptr<Handler>>& handlers() const { return handlers_; }
    // A services file for the game that points every service this server plays at it.
    std::string servicesJson() const;

private:
    Options options_;
    std::unique_ptr<httplib::Server> server_;
    std::vector<std::unique_ptr<Handler>> handlers_;
    std::thread thread_;
    int port_ = -1;
};

// Every handler the development server has.
void addStandardHandlers(DevServer& server, const Options& options);

// A query string with the device identifier ("mid") replaced by a short fingerprint, so the log
// can tell devices apart without keeping their identifiers.
std::string maskDeviceId(const std::string& query);

}  // namespace devserver
