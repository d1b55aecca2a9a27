// The ad server: one card a request, GET /ads/card?format=interstitial|rewarded, as JSON
// {"title", "text", "art"} (art: one of the game's card pictures). It takes turns among its cards.
// `adsNoFill` makes it answer "no fill" (503) to the first N card requests (-1: to all), the way
// a real ad server says it has nothing to show.

#include <httplib.h>

#include <atomic>
#include <string>

#include <nlohmann/json.hpp>

#include "DevServer.h"

namespace devserver {

namespace {

struct Card {
    const char* title;
    const char* text;
    const char* art;
};

constexpr Card kInterstitials[] = {
    {"Weekend of fire balls", "Every fire ball burns twice as far until Sunday.", "powerup_fire"},
    {"The water levels are here", "Wash whole colours away on twenty new levels.", "powerup_water"},
};
constexpr Card kVideos[] = {
    {"Grow your score", "The grow ball turns its neighbours into its own colour.", "powerup_grow"},
    {"Three at once", "The triple ball clears three colours in one shot.", "powerup_triple"},
};

class AdCardsHandler : public Handler {
public:
    explicit AdCardsHandler(int noFill) : noFill_(noFill) {}

    std::string name() const override { return "ad cards"; }
    std::string path() const override { return "/ads"; }
    std::string servicesKey() const override { return "ads"; }

    void mount(httplib::Server& server) override {
        server.Get(path() + "/card", [this](const httplib::Request& req, httplib::Response& res) {
            if (takeNoFill()) {
                res.status = 503;
                res.set_content("no fill\n", "text/plain");
                return;
            }
            const std::string format = req.has_param("format") ? req.get_param_value("format") : "interstitial";
            const bool video = format == "rewarded";
            if (!video && format != "interstitial") {
                res.status = 400;
                res.set_content("format is interstitial or rewarded\n", "text/plain");
                return;
            }
            const unsigned n = turn_++;
            const Card& c = video ? kVideos[n % std::size(kVideos)] : kInterstitials[n % std::size(kInterstitials)];
            const nlohmann::json body = {{"title", c.title}, {"text", c.text}, {"art", c.art}};
            res.set_content(body.dump(), "application/json");
        });
    }

private:
    bool takeNoFill() {
        int left = noFill_.load();
        while (left != 0) {
            if (left < 0) return true;
            if (noFill_.compare_exchange_weak(left, left - 1)) return true;
        }
        return false;
    }

    std::atomic<int> noFill_;
    std::atomic<unsigned> turn_{0};
};

}  // namespace

std::unique_ptr<Handler> makeAdCardsHandler(const Options& options) {
    return std::make_unique<AdCardsHandler>(options.adsNoFill);
}

}  // namespace devserver
