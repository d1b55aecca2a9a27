#pragma once
// The goal manager of the level in play: its goal kind and the counter of progress toward the
// goal. It lives in the level session: every read of a level file builds a new one, so each play
// starts from a count of 0; the rest of the game reaches it through LevelData's operations.
//
// Every goal kind has a counter, each counted its own way:
//   RescuePets  total = the animal balls of the grid; +1 for every rescued animal;
//   Top         total 6; +1 for every target-star marker (the empty top-row cells at load and
//               every top-row ball removed or dropped in play);
//   Round       total 1; counted once, when the rotating field holds no ball but its centre ball.
// A goal is reached when the count is at least the total. Plain data: no engine calls.

#include <memory>
#include <string>

#include "field/GameTypes.h"

namespace field {

class ITargetCheck {
public:
    virtual ~ITargetCheck() = default;
    virtual bool CheckTargetComplete() const = 0;
};

class Target : public ITargetCheck {
public:
    int target_count = 0;
    int total_target_count = 0;

    virtual void AddTargetCount(int inc) { target_count += inc; }
    bool CheckTargetComplete() const override { return target_count >= total_target_count; }
};

// Animals rescued from their balls.
class CubTarget : public Target {};

// Target-star markers collected at the top of the field.
class TopTarget : public Target {};

// The round field cleared down to its centre ball: the count never passes the total.
class RoundTarget : public Target {
public:
    void AddTargetCount(int inc) override;
};

// What a goal asks of the player, in the words the pre-play banner and the level-start popup both
// show.
std::string goalWording(TargetType t);

class TargetManager {
public:
    static constexpr int kTopTotal = 6;
    static constexpr int kRoundTotal = 1;

    // Builds the counter for the kind; a value outside TargetType gets none.
    explicit TargetManager(TargetType t);
    // A copy counts on its own from where the original stood.
    TargetManager(const TargetManager& other);
    TargetManager& operator=(const TargetManager& other);
    TargetManager(TargetManager&&) = default;
    TargetManager& operator=(TargetManager&&) = default;
    // Whether `t` is one of the goal kinds (a level file may name another number).
    static bool knownKind(TargetType t);

    std::unique_ptr<Target> target;  // the counter, or none
    TargetType targetType;

    // The counter's operations; without a counter they change nothing and read 0 / false.
    void AddTargetCount(int inc);
    bool CheckTargetComplete() const;
    void SetTotalTargetCount(int inc);
    int GetTargetCount() const;
    int GetTotalTargetCount() const;
    TargetType GetTarget() const { return targetType; }
    bool HasCounter() const { return target != nullptr; }

    // The field's reports. Each counts only on a level of its goal kind.
    // Top: a target-star marker has started (one per marker).
    void TargetStarArrived();
    // Round: no ball but the centre ball is left on the field; counts once however often told.
    void OnlyCentreBallLeft();
};

}  // namespace field
