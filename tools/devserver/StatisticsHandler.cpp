// The statistics beacon: answers every GET on /glimmerpop with "ok" and appends one line per
// request to the log (or stdout): the local time and the query string as received, with the
// device identifier masked.

#include <httplib.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>

#include "DevServer.h"

namespace devserver {

namespace {

std::string timeStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// The query as the client wrote it: the part of the target after '?'.
std::string rawQuery(const httplib::Request& req) {
    const auto q = req.target.find('?');
    return q == std::string::npos ? std::string() : req.target.substr(q + 1);
}

class StatisticsHandler : public Handler {
public:
    explicit StatisticsHandler(std::filesystem::path log) : log_(std::move(log)) {}

    std::string name() const override { return "statistics"; }
    std::string path() const override { return "/glimmerpop"; }
    std::string servicesKey() const override { return "statistics"; }

    void mount(httplib::Server& server) override {
        server.Get(path(), [this](const httplib::Request& req, httplib::Response& res) {
            record(timeStamp() + " " + maskDeviceId(rawQuery(req)));
            res.set_content("ok", "text/plain");
        });
    }

private:
    void record(const std::string& line) {
        std::lock_guard lock(mutex_);
        if (log_.empty()) {
            std::cout << "statistics " << line << std::endl;
            return;
        }
        std::ofstream out(log_, std::ios::app);
        out << line << '\n';
    }

    std::filesystem::path log_;
    std::mutex mutex_;
};

}  // namespace

std::unique_ptr<Handler> makeStatisticsHandler(const Options& options) {
    return std::make_unique<StatisticsHandler>(options.statisticsLog);
}

}  // namespace devserver
