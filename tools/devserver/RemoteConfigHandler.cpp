// The remote configuration document: a JSON object of key -> number, read from a file on every
// request (edit the file, start the game again) or, without a file, a built-in sample.

#include <httplib.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "DevServer.h"

namespace devserver {

namespace {

constexpr const char* kSample = R"({
  "Interstitial_Interval_Times": 2,
  "reward_interval_hour": 1,
  "Prop_Ball_Price": 7,
  "Five_Ball_Price": 15
}
)";

class RemoteConfigHandler : public Handler {
public:
    explicit RemoteConfigHandler(std::filesystem::path file) : file_(std::move(file)) {}

    std::string name() const override { return "remote config"; }
    std::string path() const override { return "/remote-config.json"; }
    std::string servicesKey() const override { return "remote_config"; }

    void mount(httplib::Server& server) override {
        server.Get(path(), [this](const httplib::Request&, httplib::Response& res) {
            if (file_.empty()) {
                res.set_content(kSample, "application/json");
                return;
            }
            std::ifstream in(file_, std::ios::binary);
            if (!in) {
                res.status = 404;
                res.set_content("no remote configuration file " + file_.string() + "\n", "text/plain");
                return;
            }
            std::stringstream text;
            text << in.rdbuf();
            res.set_content(text.str(), "application/json");
        });
    }

private:
    std::filesystem::path file_;
};

}  // namespace

std::unique_ptr<Handler> makeRemoteConfigHandler(const Options& options) {
    return std::make_unique<RemoteConfigHandler>(options.remoteConfigFile);
}

}  // namespace devserver
