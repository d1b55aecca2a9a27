#pragma once
// The game backend's login, as the social facade forwards it.
#include <string>

namespace social {

class ILoginManager {
public:
    virtual ~ILoginManager() = default;
    virtual void LoginWithFB(const std::string& accessToken, const std::string& titleId) = 0;
    virtual void UpdateName(const std::string& userName) = 0;
    virtual bool IsYou(const std::string& playFabId) = 0;
};

}  // namespace social
