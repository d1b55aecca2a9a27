#pragma once
// The level files, and the settings of the level in play as the game reaches them.
//
// A level is the text resource "Levels/<number>": keyword lines (MODE, SIZE, LIMIT, COLOR LIMIT,
// STARS, POWERUPS) and grid rows of item-kind codes; the README's level-format section describes
// it. Two readers of the same file, both pure: they return what they read and change nothing.
//   - the quick reader (ProcesDataFromString, GetTargetOnLevel) takes only the goal kind, for the
//     play menu on the map;
//   - the full reader (ProcessGameDataFromString) takes everything: a ParsedLevel.
// A read that fails at a line keeps what the earlier lines gave and says why in its error
// ("Levels/N:LINE: reason"), which is also logged.
//
// The level in play lives in the game scene's LevelSession. LoadLevel(callback) reads the chosen
// level into it; the other static operations (the moves, the goal manager's queries) read and
// change the live session, and outside the game scene read as nothing is loaded.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "field/GameTypes.h"
#include "field/ItemKind.h"
#include "field/LevelSession.h"
#include "field/TargetManager.h"
#include "util/LevelInPlay.h"

namespace field {

// What the full reader found in a level file.
struct ParsedLevel {
    // The goal kind (the last MODE line; none without one), the size, the moves ("LIMIT"), the
    // colour limit, the stars, the power-up offers, the cells and the count of animal balls.
    LevelSettings settings;
    bool namesGoal = false;
    // The level palette: the colours in play under keys 0, 1, 2, ... in the order found.
    std::map<int, ItemColor> palette;
    // Why the read stopped; empty when the whole text was read.
    std::string error;
    bool ok() const { return error.empty(); }
};

// What the quick reader found: the goal kind of the last MODE line, if any.
struct GoalRead {
    std::optional<TargetType> goal;
    std::string error;
    bool ok() const { return error.empty(); }
};

class LevelData {
public:
    static constexpr int kCells = 770;         // 70 rows of 11
    static constexpr float kInitialLimit = 40;
    static constexpr std::string_view kLevelFolder = util::kLevelFolder;

    // Moves left in the level in play (the default before any level is read); a negative value is
    // stored as 0, and without a level in play nothing is stored.
    static float LimitAmount();
    static void setLimitAmount(float value);

    // "Levels/27" for 27.
    static std::string LevelResourcePath(int level);

    // Quick reader: the goal kind of the level. A level that cannot be read, or names no goal,
    // reads as Top.
    static GoalRead LoadLevel(int currentLevel);
    static TargetType GetTargetOnLevel(int levelNumber);
    static GoalRead ProcesDataFromString(std::string_view mapText, std::string_view source = "level");

    // Full reader of the level chosen for play into the live session: "OpenLevel" (0 or absent:
    // 1) goes to the field controller's currentLevel, the level is read, and on success the
    // callback gets (maxRows, maxCols). False (and no callback) when the load fails or no session
    // is live.
    static bool LoadLevel(const std::function<void(int maxrows, int maxcols)>& Callback);
    static ParsedLevel LoadDataFromLocal(int currentLevel);
    // The full parse against the settings object's item-kind table, or against `items`.
    // `source` names the text in error lines ("Levels/3").
    static ParsedLevel ProcessGameDataFromString(std::string_view mapText, std::string_view source = "level");
    static ParsedLevel ProcessGameDataFromString(std::string_view mapText, const std::vector<ItemKind>& items,
                                                 std::string_view source = "level");
    // Makes `level` the level of `session`: its settings, palette, moves, a fresh goal manager (when
    // the file names a goal) and its error.
    static void apply(const ParsedLevel& level, LevelSession& session);

    // The live level's settings and palette (those of a level not yet read, outside the game scene).
    static const LevelSettings& Settings();
    static const std::map<int, ItemColor>& colorsDict();

    // Why the live level's read failed; empty after a read that succeeded or without a session.
    static const std::string& lastError();

    // The goal manager's operations (see TargetManager) on the live session. Without a manager the
    // queries read 0, false, and GetTarget the kind Top (the enumeration's zero).
    static void SetTarget(TargetType targetType);
    static TargetType GetTarget();
    static bool IsTargetCubs();
    static int GetTargetCount();
    static int GetTotalTargetCount();
    static void AddTargetCount(int inc);
    static void SetTotalTargetCount(int inc);
    static void TargetStarArrived();
    static void OnlyCentreBallLeft();
    // The goal is reached and the field controller has earned at least one star; without a
    // controller no star is earned.
    static bool CheckTargetComplete();
    static bool CheckTargetComplete(int stars);
};

}  // namespace field
