/*
 * Sets a button's visibility from the login state, once when enabled and again on each login or
 * logout event until disabled.
 */
#include "social/FBButton.h"

#include "engine/GameObject.h"
#include "social/FacebookManager.h"
#include "social/NetworkManager.h"

namespace social {

void FBButton::onEnable() {
    if (!button.get()) button = &gameObject();
    onLogin_ = NetworkManager::OnLoginEvent().subscribe([this] { Login(); });
    onLogout_ = NetworkManager::OnLogoutEvent().subscribe([this] { LogOut(); });
    SwitchButton();
}

void FBButton::onDisable() {
    NetworkManager::OnLoginEvent().unsubscribe(onLogin_);
    NetworkManager::OnLogoutEvent().unsubscribe(onLogout_);
}

// Without a FacebookManager the player counts as logged out.
void FBButton::SwitchButton() {
    // The SDK's own answer, not the facade's state.
    const bool loggedIn = FacebookManager::THIS() && FacebookManager::THIS()->sdk().IsLoggedIn();
    // Equal flags show the button: logged out with showIfLogged clear, or logged in with it set.
    if (engine::GameObject* b = button.get()) b->setActive(loggedIn == showIfLogged);
}

}  // namespace social
