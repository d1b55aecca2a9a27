#include "SimulatedLevelFile.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "field/ItemKind.h"
#include "field/LevelData.h"

namespace autoplay {

namespace {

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
    using field::LevelData;
    LevelData::ResetToInitialValues();
    if (!LevelData::ProcessGameDataFromString(*levelText, *items, LevelData::LevelResourcePath(level))) {
        error = LevelData::lastError();
        LevelData::ResetToInitialValues();
        return std::nullopt;
    }
    field::LevelSettings settings;
    settings.level = level;
    settings.goal = LevelData::GetTarget();
    settings.maxCols = LevelData::maxCols;
    settings.maxRows = LevelData::maxRows;
    settings.limit = LevelData::LimitAmount();
    settings.colors = LevelData::colors;
    settings.stars = {LevelData::star1, LevelData::star2, LevelData::star3};
    settings.powerups = LevelData::powerups;
    settings.codes.assign(LevelData::map.begin(), LevelData::map.end());
    settings.cubCount = settings.goal == field::TargetType::RescuePets ? LevelData::GetTotalTargetCount() : 0;
    std::map<int, field::ItemColor> palette = LevelData::colorsDict;
    LevelData::ResetToInitialValues();
    return field::LevelSimulation(std::move(settings), std::move(palette), std::move(*items), seed);
}

}  // namespace autoplay
