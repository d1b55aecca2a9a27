#pragma once
// Shows or hides one button by the login state: a login button that goes once the player is
// logged in (showIfLogged clear), or one shown only while logged in (showIfLogged set).
#include "engine/Component.h"
#include "engine/Handle.h"
#include "social/NetworkEvent.h"

namespace social {

class FBButton : public engine::Component {
public:
    bool showIfLogged = false;
    engine::Handle<engine::GameObject> button;  // empty: the component's own object

    void SwitchButton();
    void Login() { SwitchButton(); }
    void LogOut() { SwitchButton(); }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    NetworkEvent::Id onLogin_ = 0, onLogout_ = 0;
};

}  // namespace social
