/*
 * Turns the end of a soak run into an outcome, carries it through a one-line JSON form and back,
 * and sums many runs into a text table. A real run goes through parsePlayRecord, then judge, and
 * comes out as a RunReport. A simulated run gets its RunReport from parseRecordLine instead, and
 * from there both kinds feed table and recordLine alike. Nothing is kept between calls: each
 * function works on its arguments alone, and the parsers answer bad text with null instead of
 * throwing.
 */
#include "SoakRun.h"

#include <cstdio>
#include <map>

#include <nlohmann/json.hpp>

namespace soak {

// These words are also the file format: recordLine writes them and parseRecordLine matches against
// them, so a changed word makes record lines written earlier unreadable.
const char* outcomeName(Outcome o) {
    switch (o) {
        case Outcome::Won: return "won";
        case Outcome::Lost: return "lost";
        case Outcome::Crashed: return "crashed";
        case Outcome::Frozen: return "frozen";
        case Outcome::Unwinnable: return "unwinnable";
    }
    return "?";
}

bool isFault(Outcome o) { return o == Outcome::Crashed || o == Outcome::Frozen || o == Outcome::Unwinnable; }

std::optional<PlayRecord> parsePlayRecord(const std::string& text) {
    // With exceptions turned off, broken or empty text gives a discarded value, which is not an
    // object and so falls out at the next check.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    // at() throws on a missing key and get() on a wrong type, so one bad field rejects the record
    // as a whole.
    try {
        PlayRecord r;
        r.state = j.at("state").get<std::string>();
        r.reason = j.at("reason").get<std::string>();
        r.shots = j.at("shots").get<int>();
        r.movesLimit = j.at("moves_limit").get<int>();
        r.movesLeft = j.at("moves_left").get<int>();
        r.ballsLeft = j.at("balls_left").get<int>();
        r.stars = j.at("stars").get<int>();
        r.score = j.at("score").get<int>();
        return r;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

RunReport judge(int level, std::uint64_t seed, const ChildEnd& end, const std::optional<PlayRecord>& play) {
    // Starting from Crashed lets the signal and no-record branches set only the detail.
    RunReport run{level, seed, Outcome::Crashed, {}, play.value_or(PlayRecord{})};
    // Must come before the signal test: a child killed at the time limit also carries a signal,
    // and would count as crashed.
    if (end.timedOut) {
        run.outcome = Outcome::Frozen;
        run.detail = "still running at the time limit";
    } else if (end.signal != 0) {
        run.detail = "killed by signal " + std::to_string(end.signal);
    } else if (!play) {
        // The exit status matters only here; once there is a record, its state decides.
        run.detail = "exit status " + std::to_string(end.exitStatus) + " without a record";
    } else if (play->state == "WinMenu") {
        run.outcome = Outcome::Won;
    } else if (play->state == "PreFailed" || play->state == "GameOver") {
        run.outcome = play->ballsLeft > 0 ? Outcome::Lost : Outcome::Unwinnable;
        if (play->ballsLeft == 0) run.detail = "lost with an empty field";
    } else {
        run.outcome = Outcome::Unwinnable;
        run.detail = "ended in " + play->state + (play->reason.empty() ? "" : ": " + play->reason);
    }
    return run;
}

std::string recordLine(const RunReport& run) {
    // The ordered type keeps the keys as listed; the plain json type would sort them by name.
    const nlohmann::ordered_json j = {{"level", run.level},
                              {"seed", run.seed},
                              {"outcome", outcomeName(run.outcome)},
                              {"moves_used", run.play.movesLimit - run.play.movesLeft},
                              {"moves_limit", run.play.movesLimit},
                              {"stars", run.play.stars},
                              {"score", run.play.score},
                              {"shots", run.play.shots},
                              {"state", run.play.state},
                              {"detail", run.detail}};
    return j.dump();
}

std::optional<RunReport> parseRecordLine(const std::string& line) {
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    try {
        RunReport run;
        run.level = j.at("level").get<int>();
        run.seed = j.at("seed").get<std::uint64_t>();
        const std::string outcome = j.at("outcome").get<std::string>();
        bool known = false;
        // Matching through outcomeName keeps reader and writer in step, but a new Outcome has to
        // be added to this list too, or its lines are refused.
        for (Outcome o : {Outcome::Won, Outcome::Lost, Outcome::Crashed, Outcome::Frozen, Outcome::Unwinnable})
            if (outcome == outcomeName(o)) {
                run.outcome = o;
                known = true;
            }
        if (!known) return std::nullopt;
        run.play.movesLimit = j.at("moves_limit").get<int>();
        // Undoes the subtraction in recordLine: a limit of 30 with 18 used gives 12 left. The line
        // holds neither reason nor ballsLeft, so those keep their defaults.
        run.play.movesLeft = run.play.movesLimit - j.at("moves_used").get<int>();
        run.play.stars = j.at("stars").get<int>();
        run.play.score = j.at("score").get<int>();
        run.play.shots = j.at("shots").get<int>();
        run.play.state = j.at("state").get<std::string>();
        run.detail = j.at("detail").get<std::string>();
        return run;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

namespace {

struct Row {
    int runs = 0;
    // Indexed by the value of Outcome, so its size must follow the number of enumerators.
    int counts[5] = {};
    long movesUsed = 0, movesLimit = 0, stars = 0, score = 0;  // over the won runs
};

// Shared by header and rows to keep the columns aligned; every field is a string, so numbers are
// turned into text first.
constexpr const char* kRowFormat = "%-5s %6s %6s %6s %8s %7s %11s %11s %6s %7s\n";

std::string formatRow(const std::string& name, const Row& r) {
    const int won = r.counts[static_cast<int>(Outcome::Won)];
    auto mean = [won](long total) { return won ? static_cast<double>(total) / won : 0.0; };
    char moves[32] = "-", stars[16] = "-", score[16] = "-";
    if (won) {
        // Two wins using 18 and 21 moves of 30 give "19.5/30". Without a win the three columns
        // stay "-".
        std::snprintf(moves, sizeof moves, "%.1f/%.0f", mean(r.movesUsed), mean(r.movesLimit));
        std::snprintf(stars, sizeof stars, "%.2f", mean(r.stars));
        std::snprintf(score, sizeof score, "%.0f", mean(r.score));
    }
    auto n = [&r](Outcome o) { return std::to_string(r.counts[static_cast<int>(o)]); };
    char line[160];
    std::snprintf(line, sizeof line, kRowFormat, name.c_str(), std::to_string(r.runs).c_str(), n(Outcome::Won).c_str(),
                  n(Outcome::Lost).c_str(), n(Outcome::Crashed).c_str(), n(Outcome::Frozen).c_str(),
                  n(Outcome::Unwinnable).c_str(), moves, stars, score);
    return line;
}

void add(Row& row, const RunReport& run) {
    ++row.runs;
    ++row.counts[static_cast<int>(run.outcome)];
    // Lost and faulty runs count in runs and counts but stay out of the sums, which formatRow
    // divides by the wins alone.
    if (run.outcome != Outcome::Won) return;
    row.movesUsed += run.play.movesLimit - run.play.movesLeft;
    row.movesLimit += run.play.movesLimit;
    row.stars += run.play.stars;
    row.score += run.play.score;
}

}  // namespace

std::string table(const std::vector<RunReport>& runs) {
    std::vector<int> order;
    std::map<int, Row> rows;
    Row total;
    for (const RunReport& run : runs) {
        // Has to be asked before rows[run.level] below, which creates the row. The map sorts by
        // level, so order alone remembers which came first.
        if (!rows.count(run.level)) order.push_back(run.level);
        add(rows[run.level], run);
        add(total, run);
    }
    char header[160];
    std::snprintf(header, sizeof header, kRowFormat, "level", "runs", "won", "lost", "crashed", "frozen", "unwinnable",
                  "moves used", "stars", "score");
    std::string out = header;
    for (int level : order) out += formatRow(std::to_string(level), rows[level]);
    // Summed from the runs themselves, so its means weigh each won run equally, not each level.
    out += formatRow("all", total);
    return out;
}

}  // namespace soak
