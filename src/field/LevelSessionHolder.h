#pragma once
// The component that owns the game scene's level session and keeps it in the engine's registry
// for as long as the scene lives: everything the level in play knows goes with the scene.

#include <optional>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Registry.h"
#include "field/LevelSession.h"

namespace field {

class LevelSessionHolder final : public engine::Component {
public:
    LevelSession session = LevelSession::unread();

protected:
    void awake() override { entry_.emplace(world().engine().registry(), &session); }
    void onDestroy() override { entry_.reset(); }

private:
    std::optional<engine::Registry::Entry<LevelSession>> entry_;
};

// The session of the level in play, or nullptr outside the game scene.
inline LevelSession* liveSession() { return engine::registered<LevelSession>(); }

// The session of the scene in `world`, added to `host` when the scene has none yet (a field
// assembled in code, without the game scene's builder).
LevelSession& sessionFor(engine::GameObject& host);

}  // namespace field
