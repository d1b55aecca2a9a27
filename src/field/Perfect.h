#pragma once
// The "perfect" badge over the field (the controller's `perfect` object): whenever it is shown it
// picks one of its pictures at the picture's own size and hides itself again after two seconds.

#include <string>
#include <vector>

#include "engine/Component.h"

namespace field {

class Perfect : public engine::Component {
public:
    static constexpr float kShowSeconds = 2.0f;

    std::vector<std::string> images{"icon_perfect"};

protected:
    void onEnable() override;

private:
    engine::Task HideLater();
};

}  // namespace field
