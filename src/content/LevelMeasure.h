#pragma once
// Measures a level with the automated player: plays it over many seeds, each run a
// `glimmer-autoplay LEVEL win SEED` child process in the background (a few at once), pointed at a
// copy of the asset folder whose Levels/ holds the level. poll() is called every frame; it starts
// and collects the children without ever blocking the game for long.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace content {

class LevelMeasure {
public:
    struct Run {
        int seed = 0;
        bool won = false;
        bool failed = false;  // no summary from the child (it could not start, crashed or hung)
        int moves = 0;
        int score = 0;
    };
    struct Summary {
        int runs = 0, wins = 0, failed = 0;
        double winRate = 0;
        double movesMedian = 0, movesP75 = 0;  // of the won runs
        int scoreMin = 0, scoreMedian = 0, scoreP80 = 0;
    };

    // The number of the level in the measuring copy of the assets: no map level, no tutorial page.
    static constexpr int kLevelNumber = 999;
    static constexpr int kParallel = 4;
    static constexpr double kRunTimeoutSeconds = 120;

    LevelMeasure(std::filesystem::path autoplay, std::filesystem::path assets, std::filesystem::path workDir);
    ~LevelMeasure();
    LevelMeasure(const LevelMeasure&) = delete;
    LevelMeasure& operator=(const LevelMeasure&) = delete;

    // Starts measuring `levelText` over seeds 0..seeds-1; false (with `error()`) when the working
    // folder cannot be laid out. A measurement under way is stopped first.
    bool start(const std::string& levelText, int seeds);
    // Starts children while fewer than kParallel run and collects those that ended.
    void poll();
    // Stops every child still running.
    void stop();

    bool running() const { return next_ < seeds_ || !children_.empty(); }
    int seeds() const { return seeds_; }
    int done() const { return static_cast<int>(runs_.size()); }
    const std::vector<Run>& runs() const { return runs_; }
    Summary summary() const;
    const std::string& error() const { return error_; }

    // The summary line the automated player writes to stderr, read into `run`.
    static bool readSummary(const std::string& text, Run& run);

private:
    struct Child {
        pid_t pid = -1;
        int seed = 0;
        std::filesystem::path output;
        double startedAt = 0;
    };
    bool layOutAssets(const std::string& levelText);
    bool spawn(int seed);
    void finish(const Child& child, int status, bool timedOut);

    std::filesystem::path autoplay_, assets_, workDir_;
    std::vector<Child> children_;
    std::vector<Run> runs_;
    int seeds_ = 0;
    int next_ = 0;
    std::string error_;
};

// The automated player's binary beside the game's own (the game's argv[0]).
std::filesystem::path autoplayBeside(const std::string& argv0);

}  // namespace content
