#pragma once
// The lives countdown: sits on a text label, gives a life back after each refill period while the
// player has fewer than the maximum, and shows the time to the next life ("02:05", "01:02:05") or
// "   Full". Time spent away (the application in the background or closed, or the label not
// shown) is credited from the profile's DateOfExit the next time the label counts. The countdown
// itself (RestLifeTimer) and DateOfExit belong to the profile, which saves them.

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Text;
}

namespace player {

// The label's text for `restLifeTimer` seconds left; with `showHours` the hours are shown too.
std::string lifeCountdownText(float restLifeTimer, bool showHours);
inline constexpr const char* kLivesFullText = "   Full";

class LIFESAddCounter : public engine::Component {
public:
    // The refill period in seconds; 900 until the component starts, then the profile's.
    float TotalTimeForRestLife = 900;
    bool startTimer = false;

    // Credits the time since DateOfExit; true when the per-frame countdown should run.
    bool CheckPassedTime();
    // Advances the countdown by `seconds`; grants at most one life per call.
    void TimeCount(float seconds);
    void ResetTimer();

    engine::Text* text() const;

protected:
    void start() override;
    void onEnable() override;
    void update() override;
    void onApplicationPause(bool paused) override;

private:
    bool showHours_ = false;
};

}  // namespace player
