#pragma once
// Where the map keeps each level's best stars.

namespace map {

class IMapProgressManager {
public:
    virtual ~IMapProgressManager() = default;
    virtual int LoadLevelStarsCount(int level) = 0;
    virtual void SaveLevelStarsCount(int level, int stars) = 0;
    // Forgets the level's stars.
    virtual void ClearLevelProgress(int level) = 0;
};

}  // namespace map
