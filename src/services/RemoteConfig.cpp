/*
 * Fetches a set of numbers over HTTP and serves them by key. A successful fetch only parks its
 * values in fetched_; readers see them after Activate() moves them to active_.
 */
#include "services/RemoteConfig.h"

#include <charconv>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "services/HttpClient.h"
#include "util/Loom.h"

namespace services {

// Completions test whether their weak_ptr has expired, which happens when alive_ is destroyed just
// after this body.
RemoteConfig::~RemoteConfig() { *alive_ = false; }

void RemoteConfig::SetDefaults(const std::vector<std::pair<std::string, int>>& defaults) {
    for (const auto& [key, value] : defaults) defaults_[key] = value;
}

std::optional<std::map<std::string, double>> RemoteConfig::ParseDocument(const std::string& text, std::string& error) {
    // With exceptions off, malformed text gives a discarded value, which also fails the object
    // test.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        error = "the remote configuration is not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, double> values;
    for (const auto& [key, value] : j.items()) {
        if (value.is_number()) {
            values[key] = value.get<double>();
        } else if (value.is_string()) {
            const std::string& s = value.get_ref<const std::string&>();
            double d = 0;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
            // The whole text must be a number: "7" is stored as 7, while "7 coins" and an empty
            // text are skipped.
            if (ec == std::errc() && end == s.data() + s.size()) values[key] = d;
        }
    }
    return values;
}

void RemoteConfig::FetchAsync(double /*cacheExpirationSeconds*/, FetchDone done) {
    std::weak_ptr<bool> alive = alive_;
    if (!address_) {
        engine::Log::info("remote configuration: no address in the services file");
        // Queued so that done does not run inside FetchAsync.
        util::Loom::QueueOnMainThread([alive, done] {
            if (!alive.expired() && done) done({false, true});
        });
        return;
    }
    HttpClient::Current().start(HttpRequest::get(*address_), [this, alive, done](const HttpResult& r) {
        if (alive.expired()) return;
        FetchOutcome outcome;
        std::string error = r.errorText;
        if (!r.error) {
            // fetched_ changes only on success, so a failed fetch keeps earlier values that await
            // activation.
            if (auto values = ParseDocument(r.body, error)) fetched_ = std::move(values);
            else outcome.failed = true;
        } else {
            outcome.failed = true;
        }
        if (outcome.failed) engine::Log::info("remote configuration: " + error);
        if (done) done(outcome);
    });
}

bool RemoteConfig::Activate() {
    // The new values replace the whole active map, so a key they lack falls back to its default. A
    // second call without a new fetch returns false.
    if (!fetched_) return false;
    active_ = std::move(*fetched_);
    fetched_.reset();
    return true;
}

double RemoteConfig::GetValue(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return 0;
}

}  // namespace services
