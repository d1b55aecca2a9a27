/*
 * Registers the scene's level session and ball events with the engine on awake and withdraws both
 * on destroy, so the rest of the scene can look them up.
 */
#include "field/LevelSessionHolder.h"

#include "engine/GameObject.h"
#include "engine/PreferenceStore.h"
#include "field/Ball.h"

namespace field {

void LevelSessionHolder::awake() {
    engine::Engine& eng = world().engine();
    session.showSymbols = eng.prefs().getInt(Ball::kSymbolsKey, 1) != 0;
    entry_.emplace(eng.registry(), &session);
    eventsEntry_.emplace(eng.registry(), &events);
}

void LevelSessionHolder::onDestroy() {
    eventsEntry_.reset();
    entry_.reset();
}

BallEvents& ballEvents() {
    return engine::engine().registry().ownOnce<BallEvents>([] { return std::make_unique<BallEvents>(); });
}

// The session belongs to a component, so the reference must not be kept beyond the scene.
LevelSession& sessionFor(engine::GameObject& host) {
    if (LevelSession* live = liveSession()) return *live;
    return host.addComponent<LevelSessionHolder>()->session;
}

}  // namespace field
