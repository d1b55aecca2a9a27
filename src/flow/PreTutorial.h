#pragma once
// The pre-play banner ("Canvas"/"PreTutorial"): when it is shown it plays the opening swish; at its
// end (its animation's end, or a press on it) Stop starts play through the state Tutorial.

#include <string>
#include <vector>

#include "engine/Component.h"

namespace flow {

class PreTutorial : public engine::Component {
public:
    // Pictures of the banner; no behaviour uses them.
    std::vector<std::string> pictures;
    std::string image;

    // How long the banner shows before it ends by itself.
    float showSeconds = 1.6f;

    void Stop();

protected:
    void onEnable() override;

private:
    engine::Task EndAfterShowing();
    bool stopped_ = false;
};

}  // namespace flow
