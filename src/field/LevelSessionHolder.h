#pragma once
// The component that owns the game scene's level session and keeps it in the engine's registry
// for as long as the scene lives: everything the level in play knows, and the listeners of its
// ball events, go with the scene.

#include <optional>

#include "engine/Canvas.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Registry.h"
#include "field/GameTypes.h"
#include "field/LevelSession.h"

namespace field {

// What the balls of the level tell the rest of the scene.
struct BallEvents {
    engine::UiEvent<> threw;                   // a launch
    engine::UiEvent<ItemColor> destroyed;      // a ball removed, with its colour
};

class LevelSessionHolder final : public engine::Component {
public:
    LevelSession session = LevelSession::unread();
    BallEvents events;

protected:
    void awake() override;
    void onDestroy() override;

private:
    std::optional<engine::Registry::Entry<LevelSession>> entry_;
    std::optional<engine::Registry::Entry<BallEvents>> eventsEntry_;
};

// The session of the level in play, or nullptr outside the game scene.
inline LevelSession* liveSession() { return engine::registered<LevelSession>(); }

// The ball events of the level in play; outside a level (a bare world in a test), the engine's
// own, which the next level's session replaces.
BallEvents& ballEvents();

// The session of the scene in `world`, added to `host` when the scene has none yet (a field
// assembled in code, without the game scene's builder).
LevelSession& sessionFor(engine::GameObject& host);

}  // namespace field
