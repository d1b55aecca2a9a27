/*
 * Builds a LevelSimulation from the files in an asset folder. The settings file comes first,
 * because the level reader needs its item table to interpret the level text. A failure at any step
 * returns nothing at once, so each later step can rely on the results before it.
 */
#include "SimulatedLevelFile.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "field/ItemKind.h"
#include "field/LevelData.h"

namespace autoplay {

namespace {

// Nothing when the file cannot be opened; an empty file gives an empty string.
std::optional<std::string> readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::optional<field::LevelSimulation> simulateLevel(const std::filesystem::path& assetDir, int level, std::uint64_t seed,
                                                    std::string& error) {
    const std::optional<std::string> settingsText = readText(assetDir / "LevelEditorBase.json");
    if (!settingsText) {
        error = "cannot read " + (assetDir / "LevelEditorBase.json").string();
        return std::nullopt;
    }
    // With exceptions turned off, malformed text yields a discarded value, which the next test
    // reports as an error.
    const nlohmann::json settingsJson = nlohmann::json::parse(*settingsText, nullptr, false);
    if (settingsJson.is_discarded() || !settingsJson.contains("items")) {
        error = "LevelEditorBase.json has no item table";
        return std::nullopt;
    }
    std::optional<std::vector<field::ItemKind>> items = field::ParseItemKindTable(settingsJson["items"], error);
    if (!items) return std::nullopt;
    const std::filesystem::path levelFile = assetDir / "Levels" / (std::to_string(level) + ".txt");
    const std::optional<std::string> levelText = readText(levelFile);
    if (!levelText) {
        error = "cannot read " + levelFile.string();
        return std::nullopt;
    }
    field::ParsedLevel parsed =
        field::LevelData::ProcessGameDataFromString(*levelText, *items, field::LevelData::LevelResourcePath(level));
    if (!parsed.ok()) {
        error = parsed.error;
        return std::nullopt;
    }
    field::LevelSettings settings = std::move(parsed.settings);
    settings.level = level;
    // The cub count matters only for rescue levels, so it is cleared for other goals before the
    // simulation takes the settings.
    if (settings.goal != field::TargetType::RescuePets) settings.cubCount = 0;
    std::map<int, field::ItemColor> palette = std::move(parsed.palette);
    // The item table is given away only here, since the level reader above still needed it.
    return field::LevelSimulation(std::move(settings), std::move(palette), std::move(*items), seed);
}

}  // namespace autoplay
