// Soaks the shipped levels: the automated player plays every level over a range of seeds, each run
// in its own glimmer-autoplay process (so a crash ends only that run) under a wall-clock limit (so a
// hang shows as frozen), several at once. Prints one row per level and, with --runs-out, one JSON
// record per run; the exit status is 1 when any run crashed, froze or ended unwinnable.
//
// With --simulate the levels are played on the field rules instead (glimmer-autoplay --simulate,
// the levels shared out over N processes): far faster, it finds a level no play can win, but not
// a crash or a hang of the real game, which only the real runs can show.
//
//   glimmer-soak [--levels A-B[,C…]] [--seeds A-B] [--goal win|lose] [-j N] [--timeout S]
//                [--runs-out FILE] [--logs DIR] [--autoplay PATH] [--simulate]

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "SoakRun.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Set by SIGINT or SIGTERM: the soak ends its runs and its scratch folder before it goes.
volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) { stopRequested = 1; }

struct Options {
    std::vector<int> levels;
    std::uint64_t firstSeed = 0, lastSeed = 199;
    std::string goal = "win";
    int jobs = 4;
    double timeout = 120;
    bool simulate = false;
    fs::path runsOut, logs, autoplay;
};

struct Job {
    int level = 0;
    std::uint64_t seed = 0;
    fs::path record, log;
    Clock::time_point deadline;
    bool killed = false;
};

constexpr const char* kUsage =
    "usage: glimmer-soak [--levels A-B[,C...]] [--seeds A-B] [--goal win|lose] [-j N] [--timeout S]\n"
    "                    [--runs-out FILE] [--logs DIR] [--autoplay PATH] [--simulate]\n";

// "3", "1-20", "1-5,9": the numbers named.
std::optional<std::vector<int>> parseList(const std::string& text) {
    std::vector<int> out;
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ',')) {
        int a = 0, b = 0;
        char dash = 0;
        std::stringstream in(part);
        if (!(in >> a)) return std::nullopt;
        b = a;
        if (in >> dash && (dash != '-' || !(in >> b))) return std::nullopt;
        if (b < a) return std::nullopt;
        for (int n = a; n <= b; ++n) out.push_back(n);
    }
    if (out.empty()) return std::nullopt;
    return out;
}

// The shipped levels: Levels/1.txt, 2.txt, … up to the first number missing.
std::vector<int> shippedLevels() {
    std::vector<int> levels;
    for (int n = 1; fs::exists(fs::path(GLIMMER_SOURCE_ASSETS) / "Levels" / (std::to_string(n) + ".txt")); ++n)
        levels.push_back(n);
    return levels;
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options o;
    o.autoplay = fs::read_symlink("/proc/self/exe").parent_path() / "glimmer-autoplay";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") return std::nullopt;
        if (a == "--simulate") {
            o.simulate = true;
            continue;
        }
        std::string v;
        if (a.size() > 2 && a.rfind("-j", 0) == 0) {  // -jN
            v = a.substr(2);
            a = "-j";
        } else if (i + 1 < argc) {
            v = argv[++i];
        } else {
            return std::nullopt;
        }
        try {
            if (a == "--levels") {
                auto levels = parseList(v);
                if (!levels) return std::nullopt;
                o.levels = *levels;
            } else if (a == "--seeds") {
                auto seeds = parseList(v);
                if (!seeds || seeds->front() < 0) return std::nullopt;
                o.firstSeed = static_cast<std::uint64_t>(seeds->front());
                o.lastSeed = static_cast<std::uint64_t>(seeds->back());
            } else if (a == "--goal" && (v == "win" || v == "lose")) {
                o.goal = v;
            } else if (a == "-j") {
                o.jobs = std::max(1, std::stoi(v));
            } else if (a == "--timeout") {
                o.timeout = std::stod(v);
            } else if (a == "--runs-out") {
                o.runsOut = v;
            } else if (a == "--logs") {
                o.logs = v;
            } else if (a == "--autoplay") {
                o.autoplay = v;
            } else {
                return std::nullopt;
            }
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    if (o.levels.empty()) o.levels = shippedLevels();
    return o;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A child in a process group of its own, its output thrown away and its errors kept in `log`.
pid_t spawn(const std::vector<std::string>& args, const fs::path& log) {
    const pid_t pid = ::fork();
    if (pid > 0) ::setpgid(pid, pid);  // in both processes, so that a kill of the group never misses it
    if (pid != 0) return pid;
    ::setpgid(0, 0);
    const int null = ::open("/dev/null", O_WRONLY);
    const int errors = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    if (errors >= 0) ::dup2(errors, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    std::perror(argv[0]);
    ::_exit(127);
}

// The child: glimmer-autoplay LEVEL GOAL SEED --record FILE, its script thrown away, its log kept.
pid_t launch(const Options& o, const Job& job) {
    return spawn({o.autoplay.string(), std::to_string(job.level), o.goal, std::to_string(job.seed), "--record",
                  job.record.string()},
                 job.log);
}

soak::RunReport finish(const Job& job, int status) {
    soak::ChildEnd end;
    end.timedOut = job.killed;
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    if (WIFEXITED(status)) end.exitStatus = WEXITSTATUS(status);
    std::optional<soak::PlayRecord> play;
    if (fs::exists(job.record)) play = soak::parsePlayRecord(readFile(job.record));
    return soak::judge(job.level, job.seed, end, play);
}

// The last lines of a fault's log, where a crash report or a sanitizer's summary ends up.
std::string tail(const fs::path& file, std::size_t lines) {
    std::vector<std::string> all;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    std::string out;
    for (std::size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i) out += "    " + all[i] + "\n";
    return out;
}

void report(const Options& o, const Job& job, const soak::RunReport& run) {
    if (!soak::isFault(run.outcome)) return;
    std::cerr << "level " << run.level << " seed " << run.seed << ": " << soak::outcomeName(run.outcome) << " ("
              << run.detail << "); again: " << o.autoplay.string() << " " << run.level << " " << o.goal << " "
              << run.seed << "\n";
    if (run.outcome == soak::Outcome::Crashed) std::cerr << tail(job.log, 6);
    if (!o.logs.empty()) {
        fs::create_directories(o.logs);
        fs::copy_file(job.log, o.logs / ("level" + std::to_string(run.level) + "-seed" + std::to_string(run.seed) + ".log"),
                      fs::copy_options::overwrite_existing);
    }
}

std::vector<soak::RunReport> soakAll(const Options& o, const fs::path& scratch) {
    std::deque<Job> waiting;
    for (int level : o.levels)
        for (std::uint64_t seed = o.firstSeed; seed <= o.lastSeed; ++seed) {
            const std::string stem = std::to_string(level) + "-" + std::to_string(seed);
            waiting.push_back({level, seed, scratch / (stem + ".json"), scratch / (stem + ".log"), {}, false});
        }
    const auto limit = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.timeout));
    std::map<pid_t, Job> running;
    std::vector<soak::RunReport> runs;
    while (!waiting.empty() || !running.empty()) {
        if (stopRequested) {
            for (auto& [pid, job] : running) ::kill(-pid, SIGKILL);
            for (auto& [pid, job] : running) ::waitpid(pid, nullptr, 0);
            return {};
        }
        while (!waiting.empty() && static_cast<int>(running.size()) < o.jobs) {
            Job job = waiting.front();
            waiting.pop_front();
            job.deadline = Clock::now() + limit;
            const pid_t pid = launch(o, job);
            if (pid < 0) {
                std::perror("fork");
                waiting.push_front(job);
                break;
            }
            running.emplace(pid, job);
        }
        int status = 0;
        const pid_t done = ::waitpid(-1, &status, WNOHANG);
        if (done > 0) {
            auto it = running.find(done);
            if (it == running.end()) continue;
            runs.push_back(finish(it->second, status));
            report(o, it->second, runs.back());
            std::error_code ignored;
            fs::remove(it->second.record, ignored);
            fs::remove(it->second.log, ignored);
            running.erase(it);
            continue;
        }
        for (auto& [pid, job] : running)
            if (!job.killed && Clock::now() > job.deadline) {
                ::kill(-pid, SIGKILL);  // the child's own process group
                job.killed = true;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::sort(runs.begin(), runs.end(),
              [](const soak::RunReport& a, const soak::RunReport& b) { return std::tie(a.level, a.seed) < std::tie(b.level, b.seed); });
    return runs;
}

// The levels on the field rules: shared out in turn over up to `jobs` glimmer-autoplay --simulate
// processes, each writing its runs' records. Null when a process failed (its errors are shown).
std::optional<std::vector<soak::RunReport>> simulateAll(const Options& o, const fs::path& scratch) {
    const std::size_t processes = std::min<std::size_t>(static_cast<std::size_t>(o.jobs), o.levels.size());
    std::vector<std::string> shares(processes);
    for (std::size_t i = 0; i < o.levels.size(); ++i) {
        std::string& share = shares[i % processes];
        share += (share.empty() ? "" : ",") + std::to_string(o.levels[i]);
    }
    const std::string seeds = std::to_string(o.firstSeed) + "-" + std::to_string(o.lastSeed);
    std::map<pid_t, std::size_t> running;
    for (std::size_t i = 0; i < processes; ++i) {
        const fs::path runs = scratch / ("simulated-" + std::to_string(i) + ".jsonl");
        const pid_t pid = spawn({o.autoplay.string(), "--simulate", shares[i], o.goal, "--seeds", seeds, "--runs-out",
                                 runs.string()},
                                scratch / ("simulated-" + std::to_string(i) + ".log"));
        if (pid < 0) {
            std::perror("fork");
            return std::nullopt;
        }
        running.emplace(pid, i);
    }
    bool failed = false;
    while (!running.empty()) {
        if (stopRequested)
            for (const auto& [pid, share] : running) ::kill(-pid, SIGKILL);
        int status = 0;
        const pid_t done = ::waitpid(-1, &status, 0);
        if (done < 0) break;
        const auto it = running.find(done);
        if (it == running.end()) continue;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            failed = true;
            std::cerr << "glimmer-soak: the simulation of levels " << shares[it->second] << " failed\n"
                      << tail(scratch / ("simulated-" + std::to_string(it->second) + ".log"), 6);
        }
        running.erase(it);
    }
    if (failed || stopRequested) return std::nullopt;
    std::vector<soak::RunReport> runs;
    for (std::size_t i = 0; i < processes; ++i) {
        std::ifstream in(scratch / ("simulated-" + std::to_string(i) + ".jsonl"));
        for (std::string line; std::getline(in, line);) {
            std::optional<soak::RunReport> run = soak::parseRecordLine(line);
            if (!run) {
                std::cerr << "glimmer-soak: the simulation wrote a line that is no record: " << line << "\n";
                return std::nullopt;
            }
            runs.push_back(*run);
            if (soak::isFault(run->outcome))
                std::cerr << "level " << run->level << " seed " << run->seed << ": " << soak::outcomeName(run->outcome)
                          << " (simulated" << (run->detail.empty() ? "" : ": " + run->detail) << ")\n";
        }
    }
    std::sort(runs.begin(), runs.end(),
              [](const soak::RunReport& a, const soak::RunReport& b) { return std::tie(a.level, a.seed) < std::tie(b.level, b.seed); });
    return runs;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    if (::access(options->autoplay.c_str(), X_OK) != 0) {
        std::cerr << "glimmer-soak: cannot run " << options->autoplay << "\n";
        return 2;
    }
    const fs::path scratch = fs::temp_directory_path() / ("glimmer-soak-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    std::vector<soak::RunReport> runs;
    if (options->simulate) {
        std::optional<std::vector<soak::RunReport>> simulated = simulateAll(*options, scratch);
        fs::remove_all(scratch);
        if (stopRequested) {
            std::cerr << "glimmer-soak: stopped\n";
            return 130;
        }
        if (!simulated) return 2;
        runs = std::move(*simulated);
    } else {
        runs = soakAll(*options, scratch);
        fs::remove_all(scratch);
        if (stopRequested) {
            std::cerr << "glimmer-soak: stopped\n";
            return 130;
        }
    }

    if (!options->runsOut.empty()) {
        std::ofstream out(options->runsOut, std::ios::trunc);
        for (const soak::RunReport& run : runs) out << soak::recordLine(run) << '\n';
        if (!out) {
            std::cerr << "glimmer-soak: cannot write " << options->runsOut << "\n";
            return 2;
        }
    }
    std::cout << soak::table(runs);
    const bool faults = std::any_of(runs.begin(), runs.end(), [](const soak::RunReport& r) { return soak::isFault(r.outcome); });
    return faults ? 1 : 0;
}
