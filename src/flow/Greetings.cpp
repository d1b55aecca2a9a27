#include "flow/Greetings.h"

#include "engine/GameObject.h"
#include "engine/Text.h"

namespace flow {

namespace {
Greetings::NameSource s_nameSource;
}

void Greetings::setUserNameSource(NameSource source) { s_nameSource = std::move(source); }

std::string Greetings::userName() { return s_nameSource ? s_nameSource() : std::string(); }

void Greetings::onEnable() { startCoroutine(GreetWhenNamed()); }

engine::Task Greetings::GreetWhenNamed() {
    co_await engine::until([] { return !userName().empty(); });
    if (auto* text = gameObject().getComponent<engine::Text>()) text->setText(greetingFor(userName()));
}

}  // namespace flow
