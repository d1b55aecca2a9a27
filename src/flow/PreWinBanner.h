#pragma once
// The banner before the win menu: once its opening motion has ended it stays for `showSeconds`,
// then Stop sets WinMenu and the banner hides.

#include "engine/Component.h"

namespace flow {

class PreWinBanner : public engine::Component {
public:
    float showSeconds = 1.2f;

    // The end of the banner: state <- WinMenu.
    void Stop();
    // Called by the panel when its opening motion ends.
    void OnShown();

protected:
    void onEnable() override { stopped_ = false; }

private:
    engine::Task StopLater();
    bool stopped_ = false;
};

}  // namespace flow
