#pragma once
// The remote configuration service: a JSON document of key -> number, fetched over HTTP(S) from
// the address of the services file (`remote_config`), e.g. {"Prop_Ball_Price": 7, ...}.
//
// The four operations: set the defaults; fetch (asynchronously, through the game's HTTP client,
// completing in a later frame with the flags cancelled and failed); activate the fetched values;
// read a key as a double (the activated value, else the default, else 0). Values may be JSON
// numbers or texts holding a number; anything else in the document is ignored. Without an
// address the fetch fails at the next frame, and the defaults stand.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace services {

class RemoteConfig {
public:
    struct FetchOutcome {
        bool cancelled = false;
        bool failed = false;
    };
    using FetchDone = std::function<void(const FetchOutcome&)>;

    explicit RemoteConfig(std::optional<std::string> address) : address_(std::move(address)) {}
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    void SetDefaults(const std::vector<std::pair<std::string, int>>& defaults);
    // `cacheExpirationSeconds` is accepted for the service's shape; every fetch asks the server.
    void FetchAsync(double cacheExpirationSeconds, FetchDone done);
    // Makes the last fetched values the ones read; false when nothing new was fetched.
    bool Activate();
    double GetValue(const std::string& key) const;

    // The document's numbers; nullopt (and the reason) when the text is not a JSON object.
    static std::optional<std::map<std::string, double>> ParseDocument(const std::string& text, std::string& error);

private:
    std::optional<std::string> address_;
    std::map<std::string, double> defaults_;
    std::optional<std::map<std::string, double>> fetched_;
    std::map<std::string, double> active_;
    // Guards completions that arrive after this service is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace services
