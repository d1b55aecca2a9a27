#pragma once
// The growth of one leaf of the leaf column: the leaf unfolds upward from its cell and marks itself
// finished, which lets the column go on to the next cell.

#include <functional>

#include "engine/Component.h"
#include "engine/Coroutine.h"

namespace field {

class BeginLeafAnimation final : public engine::Component {
public:
    static constexpr float kGrowSeconds = 0.12f;
    bool finished = false;

    // The animation's last frame.
    void OnFinishedAnimation() { finished = true; }
    // Waits one physics step at a time until the leaf has grown, then runs the callback.
    engine::Task OnFinished(std::function<void()> callback);

protected:
    void start() override;
    void update() override;

private:
    float startTime_ = 0;
};

}  // namespace field
