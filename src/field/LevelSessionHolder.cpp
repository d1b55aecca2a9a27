#include "field/LevelSessionHolder.h"

#include "engine/GameObject.h"

namespace field {

LevelSession& sessionFor(engine::GameObject& host) {
    if (LevelSession* live = liveSession()) return *live;
    return host.addComponent<LevelSessionHolder>()->session;
}

}  // namespace field
