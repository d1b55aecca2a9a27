#pragma once
// The level files and the settings of the level in play, as process-wide static data.
//
// A level is the text resource "Levels/<number>": keyword lines (MODE, SIZE, LIMIT, COLOR LIMIT,
// STARS, POWERUPS) and grid rows of item-kind codes; the README's level-format section describes
// it. Two readers of the same file:
//   - the quick reader (LoadLevel(int), GetTargetOnLevel) takes only the goal kind, for the play
//     menu on the map;
//   - the full reader (LoadLevel(callback), LoadDataFromLocal, ProcessGameDataFromString) takes
//     everything and leaves the grid in `map` for the field builder.
// The statics are never reset between levels: a load overwrites only what its file names (the
// shipped levels therefore write all 70 grid rows). A load that fails at a line keeps what the
// earlier lines set, returns false and leaves "Levels/N:LINE: reason" in lastError() and the log.
//
// LevelData also fronts the level's goal manager (TargetManager): every goal query of the game
// goes through the static operations below.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "field/GameTypes.h"
#include "field/ItemKind.h"
#include "field/TargetManager.h"

namespace field {

class LevelData {
public:
    static constexpr int kCells = 770;         // 70 rows of 11
    static constexpr float kInitialLimit = 40;
    static constexpr std::string_view kLevelFolder = "Levels/";

    // Grid codes, row by row: grid row r, column j is at j + maxCols x r (the stride when read).
    static inline std::array<int, kCells> map{};
    static inline std::unique_ptr<TargetManager> targetManager;
    // The level palette: the colours in play under keys 0, 1, 2, ... in the order found.
    static inline std::map<int, ItemColor> colorsDict;
    static inline int colors = 0;  // "COLOR LIMIT"; used only for the fallback palette
    static inline int star1 = 0, star2 = 0, star3 = 0;
    static inline int maxCols = 0, maxRows = 0;
    // Offer flags of FIRE, GROW, WATER, TRIPLE; non-zero means offered.
    static inline std::array<int, 4> powerups{};

    // Moves left; a negative value is stored as 0.
    static float LimitAmount() { return limitAmount_; }
    static void setLimitAmount(float value) { limitAmount_ = value < 0 ? 0 : value; }

    // "Levels/27" for 27.
    static std::string LevelResourcePath(int level);

    // Quick reader: the goal kind of the level (and a cleared palette).
    static bool LoadLevel(int currentLevel);
    static TargetType GetTargetOnLevel(int levelNumber);
    static bool ProcesDataFromString(std::string_view mapText, std::string_view source = "level");

    // Full reader of the level chosen for play: "OpenLevel" (0 or absent: 1) goes to the field
    // controller's currentLevel, the level is read, and on success the callback gets
    // (maxRows, maxCols). False (and no callback) when the load fails.
    static bool LoadLevel(const std::function<void(int maxrows, int maxcols)>& Callback);
    static bool LoadDataFromLocal(int currentLevel);
    // The full parse against the settings object's item-kind table, or against `items`.
    // `source` names the text in error lines ("Levels/3").
    static bool ProcessGameDataFromString(std::string_view mapText, std::string_view source = "level");
    static bool ProcessGameDataFromString(std::string_view mapText, const std::vector<ItemKind>& items,
                                          std::string_view source = "level");

    // Why the last load failed ("Levels/3:7: \"x\" is not a whole number"); empty after a load
    // that succeeded.
    static const std::string& lastError() { return lastError_; }

    // The goal manager's operations (see TargetManager). Without a manager the queries read 0,
    // false, and GetTarget the kind Top (the enumeration's zero).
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

    // Back to the values of a fresh run (for tests and tools; the game never resets them).
    static void ResetToInitialValues();

private:
    static inline float limitAmount_ = kInitialLimit;
    static inline std::string lastError_;
};

}  // namespace field
