#pragma once
// Two showcase scenes that put every sprite and widget of the game on screen, for reviewing the
// art and for the rendering benchmark: "showcase" (a play field with its launcher, lamps, effects
// and the heads-up display) and "showcase-menu" (a popup with every widget and icon).

namespace engine {
class World;
}

namespace content {

inline constexpr const char* kShowcaseScene = "showcase";
inline constexpr const char* kShowcaseMenuScene = "showcase-menu";

void buildShowcase(engine::World& world);
void buildShowcaseMenu(engine::World& world);

}  // namespace content
