#pragma once
// The map's progress in the preference store: a level's best stars under "Level.007.StarsCount"
// (the number zero-padded to at least three digits), 0 when absent.

#include <string>

#include "map/IMapProgressManager.h"

namespace map {

class PrefsMapProgressManager : public IMapProgressManager {
public:
    static std::string GetLevelKey(int level);

    int LoadLevelStarsCount(int level) override;
    void SaveLevelStarsCount(int level, int stars) override;
    void ClearLevelProgress(int level) override;
};

}  // namespace map
