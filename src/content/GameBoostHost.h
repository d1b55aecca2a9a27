#pragma once
// The boosts' way to the field, the menus and the ads (player::BoostHost), for the running engine.

namespace engine {
class Engine;
}

namespace content {

// Puts the game's boost host in the engine's registry (once per engine).
void installBoostHost(engine::Engine& engine);

}  // namespace content
