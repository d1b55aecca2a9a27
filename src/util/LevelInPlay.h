#pragma once
// Where the game's levels are and which one is in play, for the folders below the field (the
// level's background, the profile). The field's controller knows the level in play; the scene
// assembly (content) tells the running engine where to read it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Engine.h"

namespace util {

// The folder of the level files, and the resource a level's file is read from: "Levels/7".
inline constexpr std::string_view kLevelFolder = "Levels/";
inline std::string levelResourcePath(int level) { return std::string(kLevelFolder) + std::to_string(level); }

struct LevelInPlay {
    std::function<std::optional<int>()> number;

    // The number of the level in play; nullopt outside a level (or before content wired it).
    static std::optional<int> current() {
        const LevelInPlay* in = engine::registered<LevelInPlay>();
        return in && in->number ? in->number() : std::nullopt;
    }
    // Kept by the running engine.
    static void setSource(std::function<std::optional<int>()> number) {
        if (!engine::Engine::exists()) return;
        engine::engine().registry().own(std::make_unique<LevelInPlay>(LevelInPlay{std::move(number)}));
    }
};

}  // namespace util
