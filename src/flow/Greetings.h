#pragma once
// A label that greets a player who logged in with a social account: each time it is shown it waits
// until the player's name is known, then reads "Hello, NAME!". Until then it keeps its own text.

#include <functional>
#include <string>

#include "engine/Component.h"

namespace flow {

class Greetings : public engine::Component {
public:
    // Where the logged-in player's first name comes from (empty while nobody is logged in). The
    // social login sets it; without one nobody is ever greeted.
    using NameSource = std::function<std::string()>;
    static void setUserNameSource(NameSource source);
    static std::string userName();

    static std::string greetingFor(const std::string& name) { return "Hello, " + name + "!"; }

protected:
    void onEnable() override;

private:
    engine::Task GreetWhenNamed();
};

}  // namespace flow
