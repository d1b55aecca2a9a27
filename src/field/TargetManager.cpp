/*
 * Keeps the score of a level's goal. The constructor picks a counter class from the goal kind, and
 * the manager's operations go through that one pointer, testing it first, so an unknown kind is
 * harmless to callers. Field reports are filtered by goal kind before they reach the counter.
 */
#include "field/TargetManager.h"

#include <algorithm>
#include <string>


namespace field {

std::string goalWording(TargetType t) {
    switch (t) {
        // Each top-row ball popped or dropped sends a star to the goal counter; the empty top-row
        // cells give theirs at the start.
        case TargetType::Top:
            return "Pop top-row balls to collect " + std::to_string(TargetManager::kTopTotal) + " stars";
        case TargetType::Round: return "Free the golden centre ball";
        case TargetType::RescuePets: return "Rescue every trapped animal";
    }
    // Reached for a value outside the three kinds: the text is then empty.
    return {};
}

// With total 1, a second report gives min(1 + 1, max(1, 1)) = 1. The inner max keeps a count that
// already stands above the total from being pulled down.
void RoundTarget::AddTargetCount(int inc) {
    // However often the field reports the cleared state, the goal counts it once.
    target_count = std::min(target_count + inc, std::max(total_target_count, target_count));
}

TargetManager::TargetManager(TargetType t) : targetType(t) {
    switch (t) {
        case TargetType::RescuePets: target = std::make_unique<CubTarget>(); break;
        case TargetType::Top: target = std::make_unique<TopTarget>(); break;
        case TargetType::Round: target = std::make_unique<RoundTarget>(); break;
        default: break;
    }
}

// The counter is uniquely owned, so the delegated constructor builds a fresh one of the same class
// and only the two numbers are carried over.
TargetManager::TargetManager(const TargetManager& other) : TargetManager(other.targetType) {
    if (target && other.target) {
        target->target_count = other.target->target_count;
        target->total_target_count = other.target->total_target_count;
    }
}

TargetManager& TargetManager::operator=(const TargetManager& other) {
    // The temporary makes the deep copy, and the defaulted move assignment then takes over its
    // counter.
    if (this != &other) *this = TargetManager(other);
    return *this;
}

bool TargetManager::knownKind(TargetType t) {
    return t == TargetType::RescuePets || t == TargetType::Top || t == TargetType::Round;
}

void TargetManager::AddTargetCount(int inc) {
    if (target) target->AddTargetCount(inc);
}

// A new counter stands at 0 of 0, which already passes this test, so the total has to be set
// before the answer means anything.
bool TargetManager::CheckTargetComplete() const { return target && target->CheckTargetComplete(); }

void TargetManager::SetTotalTargetCount(int inc) {
    if (target) target->total_target_count = inc;
}

int TargetManager::GetTargetCount() const { return target ? target->target_count : 0; }

int TargetManager::GetTotalTargetCount() const { return target ? target->total_target_count : 0; }

void TargetManager::TargetStarArrived() {
    if (targetType == TargetType::Top) AddTargetCount(1);
}

void TargetManager::OnlyCentreBallLeft() {
    if (targetType == TargetType::Round && GetTargetCount() < GetTotalTargetCount()) AddTargetCount(1);
}

}  // namespace field
