#pragma once
// The automated players' choice of aim, shared by the live player and the one on the rules: the
// 65 aims from the launcher, each followed to where its line ends and valued there.

#include <optional>

#include "field/AimGeometry.h"
#include "field/FieldGrid.h"

namespace autoplay {

// The pointer of an aim and what its landing is worth (for a player playing to lose, the lower
// the better).
struct AimChoice {
    field::FieldPoint pointer;
    float value = 0;
};

// Sweeps the aims whose pointer lies between the lower line and the top of the field.
// `follow(dir)` gives where the line of that aim ends (nothing: it leaves the field, a
// wasted shot — the best there is when playing to lose); `valueAt(probe)` what a landing there is
// worth (below 0: no free cell there, which seats the ball somewhere far: a last resort when
// winning, harmless when losing); `awayFromGoal(probe)` what playing to lose adds for keeping
// away from the goal. Playing to win takes the best landing, playing to lose the one doing least.
template <class Follow, class ValueAt, class AwayFromGoal>
std::optional<AimChoice> sweepAims(field::FieldPoint launcher, float lowerLine, bool toWin, Follow follow,
                                   ValueAt valueAt, AwayFromGoal awayFromGoal) {
    std::optional<AimChoice> best;
    for (int step = 0; step < field::aim::kAimSteps; ++step) {
        const field::FieldPoint aim = field::aim::aimPoint(launcher, step);
        if (aim.y <= lowerLine + 0.05f || aim.y >= 5.9f) continue;
        const std::optional<field::FieldPoint> probe = follow(field::aim::aimDirection(step));
        if (!probe && toWin) continue;
        float value = probe ? valueAt(*probe) : -0.5f;
        if (value < 0 && probe) value = toWin ? -1.0f : 0.0f;
        float key = value;
        if (!toWin && probe) key += awayFromGoal(*probe);
        const bool better = !best || (toWin ? key > best->value : key < best->value);
        if (better) best = AimChoice{aim, key};
    }
    return best;
}

}  // namespace autoplay
