#pragma once
// One soak run and what the soak makes of it: how the child ended (its exit, a signal, the time
// limit) together with the record the automated player wrote, turned into one outcome; the
// per-level table and the per-run record lines that glimmer-soak prints.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace soak {

enum class Outcome { Won, Lost, Crashed, Frozen, Unwinnable };
const char* outcomeName(Outcome o);

// What glimmer-autoplay --record wrote (see tools/autoplay/main.cpp).
struct PlayRecord {
    std::string state;   // the game state at the end
    std::string reason;  // why the player stopped shooting
    int shots = 0;
    int movesLimit = 0;
    int movesLeft = 0;
    int ballsLeft = 0;
    int stars = 0;
    int score = 0;
};
// Null when `text` is not a whole record.
std::optional<PlayRecord> parsePlayRecord(const std::string& text);

// How the child process ended.
struct ChildEnd {
    bool timedOut = false;  // killed by the soak at the wall-clock limit
    int signal = 0;         // the signal that ended it, 0 when it exited
    int exitStatus = 0;
};

struct RunReport {
    int level = 0;
    std::uint64_t seed = 0;
    Outcome outcome = Outcome::Crashed;
    std::string detail;  // for a fault: what was seen
    PlayRecord play;     // zeros when the child wrote none
};

// A run is won at the win menu and lost at the continue offer or game over, unless the field was
// empty then (nothing left to shoot at, yet not won). A child that ran out of wall-clock time froze;
// one that died or wrote no record crashed; any other end (a state the game stayed in, a player
// with nothing to shoot) is unwinnable.
RunReport judge(int level, std::uint64_t seed, const ChildEnd& end, const std::optional<PlayRecord>& play);

bool isFault(Outcome o);

// One JSON object a line: level, seed, outcome, moves_used, moves_limit, stars, score, shots,
// state, detail.
std::string recordLine(const RunReport& run);

// A line as recordLine writes it (glimmer-autoplay --simulate writes the same, "simulated" added);
// null when it is not a whole record.
std::optional<RunReport> parseRecordLine(const std::string& line);

// The table, one row per level in the order first met, and a total row.
std::string table(const std::vector<RunReport>& runs);

}  // namespace soak
