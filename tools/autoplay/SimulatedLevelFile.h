#pragma once
// A shipped level read into a simulation: the item-kind table of the settings file and the level
// file, read with the game's own level reader (no engine needs to run).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "field/LevelSimulation.h"

namespace autoplay {

// Nothing (and `error` says why) when a file is missing or does not read.
std::optional<field::LevelSimulation> simulateLevel(const std::filesystem::path& assetDir, int level, std::uint64_t seed,
                                                    std::string& error);

}  // namespace autoplay
