#include "flow/Greetings.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Text.h"

namespace flow {

namespace {
// Kept by the running engine, so a source set in one run is gone in the next.
struct UserNameSource {
    Greetings::NameSource source;
};
}  // namespace

void Greetings::setUserNameSource(NameSource source) {
    if (!engine::Engine::exists()) return;
    engine::engine().registry().ownOnce<UserNameSource>([] { return std::make_unique<UserNameSource>(); }).source =
        std::move(source);
}

std::string Greetings::userName() {
    const UserNameSource* held = engine::registered<UserNameSource>();
    return held && held->source ? held->source() : std::string();
}

void Greetings::onEnable() { startCoroutine(GreetWhenNamed()); }

engine::Task Greetings::GreetWhenNamed() {
    co_await engine::until([] { return !userName().empty(); });
    if (auto* text = gameObject().getComponent<engine::Text>()) text->setText(greetingFor(userName()));
}

}  // namespace flow
