/*
 * Runs an external player once per seed and turns the results into statistics. Starting a
 * measurement ends the previous one, lays out a private asset folder and makes the first poll;
 * after that the caller has to keep polling, since nothing advances by itself. Each poll first
 * retires children that ended or ran too long, then fills the free places with the next seeds. A
 * seed thus moves from the `next_` counter to `children_` and ends as one entry in `runs_`, from
 * which the summary is computed on demand.
 */
#include "content/LevelMeasure.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace content {

namespace fs = std::filesystem;

namespace {

double nowSeconds() {
    using namespace std::chrono;
    // The steady clock keeps run timeouts right when the system time is changed.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Interpolates linearly between the two nearest ranks. For 10, 20, 30, 40 and p = 75, k is 2.25,
// so the result is 30 + 10 * 0.25 = 32.5. The vector is taken by value because it gets sorted
// here, and `hi` is clamped so that p = 100 or a single value stays in range.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double k = static_cast<double>(values.size() - 1) * p / 100.0;
    const auto lo = static_cast<std::size_t>(k);
    const std::size_t hi = std::min(lo + 1, values.size() - 1);
    return values[lo] + (values[hi] - values[lo]) * (k - static_cast<double>(lo));
}

}  // namespace

fs::path autoplayBeside(const std::string& argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) self = fs::absolute(argv0, ec);
    return self.parent_path() / "glimmer-autoplay";
}

LevelMeasure::LevelMeasure(fs::path autoplay, fs::path assets, fs::path workDir)
    : autoplay_(std::move(autoplay)), assets_(std::move(assets)), workDir_(std::move(workDir)) {}

LevelMeasure::~LevelMeasure() { stop(); }

bool LevelMeasure::layOutAssets(const std::string& levelText) {
    // A folder of links to every entry of the game's assets but Levels/, which holds only the level.
    std::error_code ec;
    const fs::path copy = workDir_ / "assets";
    // Removing the old copy deletes the links themselves, not the assets they point to.
    fs::remove_all(copy, ec);
    fs::create_directories(copy / "Levels", ec);
    if (ec) {
        error_ = "cannot make " + copy.string() + ": " + ec.message();
        return false;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(assets_, ec)) {
        if (entry.path().filename() == "Levels") continue;
        // The target must be absolute, because a relative one would be resolved from the folder
        // that holds the link.
        fs::create_symlink(fs::absolute(entry.path()), copy / entry.path().filename(), ec);
        if (ec) {
            error_ = "cannot link " + entry.path().string() + ": " + ec.message();
            return false;
        }
    }
    std::ofstream out(copy / "Levels" / (std::to_string(kLevelNumber) + ".txt"), std::ios::binary);
    out << levelText;
    if (!out) {
        error_ = "cannot write the level to " + copy.string();
        return false;
    }
    return true;
}

bool LevelMeasure::start(const std::string& levelText, int seeds) {
    // Old children go first, as they may still be reading the asset folder that is about to be
    // rebuilt.
    stop();
    runs_.clear();
    error_.clear();
    seeds_ = 0;
    next_ = 0;
    if (!fs::exists(autoplay_)) {
        error_ = "no automated player at " + autoplay_.string();
        return false;
    }
    if (!layOutAssets(levelText)) return false;
    // Set only after the layout succeeded, so running() stays false when start fails.
    seeds_ = seeds;
    poll();
    return true;
}

bool LevelMeasure::spawn(int seed) {
    Child child;
    child.seed = seed;
    // One file per seed keeps children that run side by side from overwriting each other's output.
    child.output = workDir_ / ("run-" + std::to_string(seed) + ".txt");
    const std::string level = std::to_string(kLevelNumber);
    const std::string seedText = std::to_string(seed);
    const std::string program = autoplay_.string();
    const std::string outputPath = child.output.string();
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(level.c_str()),
                            const_cast<char*>("win"), const_cast<char*>(seedText.c_str()), nullptr};
    // The child's environment: ours, with the asset folder pointed at the measuring copy.
    std::vector<std::string> env;
    // An inherited GLIMMER_ASSETS is left out so that the entry added below is the only one.
    for (char** e = environ; e && *e; ++e)
        if (std::string(*e).rfind("GLIMMER_ASSETS=", 0) != 0) env.emplace_back(*e);
    env.push_back("GLIMMER_ASSETS=" + (workDir_ / "assets").string());
    if (!std::getenv("SDL_AUDIODRIVER")) env.emplace_back("SDL_AUDIODRIVER=dummy");
    // The pointers are collected only once `env` is complete, since a growing vector may move its
    // strings and leave earlier pointers dangling.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The summary line arrives on stderr, so that stream is kept in the file while stdout is
    // discarded.
    posix_spawn_file_actions_addopen(&actions, 2, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int rc = posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // A child that could not start still gets a failed run, so done() reaches the number of
        // seeds.
        runs_.push_back(Run{seed, false, true, 0, 0});
        return false;
    }
    child.startedAt = nowSeconds();
    children_.push_back(child);
    return true;
}

bool LevelMeasure::readSummary(const std::string& text, Run& run) {
    static const std::regex line(R"(level \d+: (\S+) after (\d+) shots, score (-?\d+), stars (\d+))");
    std::smatch m;
    // The line may stand anywhere in the output. "level 999: won after 23 shots, score 4200, stars
    // 2" gives 23 moves and a score of 4200; the outcome word and the stars are matched but not
    // stored.
    if (!std::regex_search(text, m, line)) return false;
    run.moves = std::stoi(m[2].str());
    run.score = std::stoi(m[3].str());
    return true;
}

void LevelMeasure::finish(const Child& child, int status, bool timedOut) {
    Run run;
    run.seed = child.seed;
    std::ifstream in(child.output);
    std::stringstream text;
    text << in.rdbuf();
    run.failed = timedOut || !readSummary(text.str(), run);
    // Winning takes both a summary and exit status 0. A run with a summary but another exit status
    // is a plain loss, neither won nor failed.
    run.won = !run.failed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    runs_.push_back(run);
    std::error_code ec;
    fs::remove(child.output, ec);
}

void LevelMeasure::poll() {
    for (auto it = children_.begin(); it != children_.end();) {
        int status = 0;
        // With WNOHANG, 0 means the child is still running. Its pid means it ended and is now
        // reaped, and -1 is an error, which also retires the entry below instead of keeping it
        // forever.
        const pid_t r = ::waitpid(it->pid, &status, WNOHANG);
        const bool timedOut = r == 0 && nowSeconds() - it->startedAt > kRunTimeoutSeconds;
        if (timedOut) {
            ::kill(it->pid, SIGKILL);
            ::waitpid(it->pid, &status, 0);
        }
        if (r != 0 || timedOut) {
            finish(*it, status, timedOut);
            it = children_.erase(it);
        } else {
            ++it;
        }
    }
    while (next_ < seeds_ && static_cast<int>(children_.size()) < kParallel) spawn(next_++);
}

void LevelMeasure::stop() {
    for (const Child& child : children_) {
        ::kill(child.pid, SIGKILL);
        // Waiting after the kill reaps the child, which would otherwise remain as a zombie.
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        std::error_code ec;
        fs::remove(child.output, ec);
    }
    children_.clear();
    // Gives up the seeds not yet started, so running() turns false; the runs collected so far stay
    // readable.
    next_ = seeds_;
}

LevelMeasure::Summary LevelMeasure::summary() const {
    Summary s;
    std::vector<double> moves, scores;
    for (const Run& r : runs_) {
        ++s.runs;
        if (r.failed) ++s.failed;
        if (!r.won) continue;
        ++s.wins;
        moves.push_back(r.moves);
        scores.push_back(r.score);
    }
    // Failed runs stay in the divisor: 4 wins in 10 runs, one of them failed, give 0.4. Moves and
    // scores come from won runs alone, and without a win they are all 0.
    s.winRate = s.runs ? static_cast<double>(s.wins) / s.runs : 0;
    s.movesMedian = percentile(moves, 50);
    s.movesP75 = percentile(moves, 75);
    s.scoreMin = scores.empty() ? 0 : static_cast<int>(*std::min_element(scores.begin(), scores.end()));
    s.scoreMedian = static_cast<int>(percentile(scores, 50));
    s.scoreP80 = static_cast<int>(percentile(scores, 80));
    return s;
}

}  // namespace content
