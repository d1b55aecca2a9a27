// The field rules on plain grid data, as the automated player would use them to look ahead:
//   look ahead   one shot's whole outcome (group, removal, the balls that fall) at every free cell
//                touching the lowest balls of a full field of 70 rows (770 balls, four colours in
//                runs of two, so most seats make a group); per item: one seat
//   support      the search for unsupported balls over that full field

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "SimulatedLevelFile.h"
#include "SimulatedPlayer.h"
#include "field/FieldRules.h"

namespace {

using field::FieldBall;
using field::FieldGrid;
using field::GridCell;

FieldGrid fullField() {
    FieldGrid grid;
    constexpr field::ItemColor colours[4] = {field::ItemColor::RED, field::ItemColor::BLUE, field::ItemColor::GREEN,
                                             field::ItemColor::YELLOW};
    for (int r = 0; r < field::grid::kLevelRows; ++r)
        for (int c = 0; c < field::grid::kColumns; ++c) {
            FieldBall b;
            b.color = colours[(r / 2 + c / 2) % 4];
            b.code = static_cast<int>(b.color);
            grid.placeNew({r, c}, b);
        }
    return grid;
}

// The free cells just below the lowest row.
std::vector<GridCell> seats() {
    std::vector<GridCell> out;
    for (int c = 0; c < field::grid::kColumns; ++c) out.push_back({field::grid::kLevelRows, c});
    return out;
}

void BM_LookAheadOneSeat(benchmark::State& state) {
    const FieldGrid grid = fullField();
    const std::vector<GridCell> cells = seats();
    FieldBall shot;
    shot.color = field::ItemColor::RED;
    std::size_t i = 0;
    for (auto _ : state) {
        auto out = field::rules::lookAhead(grid, cells[i++ % cells.size()], shot, field::TargetType::Top);
        benchmark::DoNotOptimize(out.removed.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookAheadOneSeat)->Unit(benchmark::kMicrosecond);

void BM_UnsupportedBallsFullField(benchmark::State& state) {
    const FieldGrid grid = fullField();
    for (auto _ : state) {
        auto out = field::rules::unsupportedBalls(grid, field::TargetType::Top);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_UnsupportedBallsFullField)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---- the simulated level ------------------------------------------------------------------------
//   simulated shot   the automated player on a shipped level played on the rules
//                    (LevelSimulation): its choice of aim (65 lines weighed, and the waiting ball's
//                    65 for the swap) and the shot's whole outcome; levels 1-20 in turn, a new deal
//                    whenever one ends. Items: shots.

namespace {

void BM_SimulatedShot(benchmark::State& state) {
    std::string error;
    int level = 1;
    std::uint64_t seed = 0;
    auto next = [&] {
        std::optional<field::LevelSimulation> sim = autoplay::simulateLevel(GLIMMER_SOURCE_ASSETS, level, seed++, error);
        level = level % 20 + 1;
        return sim;
    };
    std::optional<field::LevelSimulation> sim = next();
    if (!sim) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::int64_t shots = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (sim->over()) sim = next();
        state.ResumeTiming();
        autoplay::SimulatedPlayer(*sim).play(autoplay::SimGoal::Win, 1);
        ++shots;
    }
    state.SetItemsProcessed(shots);
    state.counters["shots_per_s"] = benchmark::Counter(static_cast<double>(shots), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulatedShot)->Unit(benchmark::kMicrosecond);

}  // namespace
