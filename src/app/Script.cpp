/*
 * Turns script text into commands that are ready to run, or into one error message. loadScript
 * reads the file and parseScript walks its lines: splitWords cuts a line into words, the rule
 * table fixes the command's name and argument count, and checkArguments tests the values. Numbers
 * are converted here once, through parseNumberInRange, and stored in the command for the driver.
 * The first bad line ends the parse and drops the commands gathered so far.
 */
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "engine/TextFile.h"
#include "flow/GameState.h"

namespace app {

namespace {

struct Rule {
    std::size_t minArgs, maxArgs;
    const char* usage;
};

// Adding a command takes an entry here, a check in checkArguments if it carries numbers, and a
// branch in ScriptDriver::execute, which does nothing for a name it has no branch for.
const std::map<std::string, Rule>& rules() {
    static const std::map<std::string, Rule> table = {
        {"wait", {1, 1, "wait SECONDS"}},
        {"frames", {1, 1, "frames COUNT"}},
        {"until", {1, 2, "until STATE [SECONDS]"}},
        {"press", {2, 2, "press X Y"}},
        {"move", {2, 2, "move X Y"}},
        {"release", {0, 0, "release"}},
        {"shoot", {2, 2, "shoot X Y"}},
        {"click", {1, 1, "click NAME"}},
        {"key", {1, 1, "key NAME"}},
        {"hold", {2, 2, "hold NAME SECONDS"}},
        {"wheel", {1, 1, "wheel NOTCHES"}},
        {"scene", {1, 1, "scene NAME"}},
        {"dump", {1, 1, "dump FILE"}},
        {"screenshot", {1, 1, "screenshot FILE"}},
        {"expect", {3, 3, "expect PATH OP VALUE"}},
        {"wait-requests", {1, 1, "wait-requests SECONDS"}},
        {"wait-measure", {1, 1, "wait-measure SECONDS"}},
        {"quit", {0, 0, "quit"}},
    };
    return table;
}

std::string rangeText(double min, double max) {
    auto shown = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return std::string(text);
    };
    return shown(min) + " to " + shown(max);
}

// Checks the arguments of a well-formed command and keeps its numbers; returns the reason it is
// still wrong, or empty.
std::string checkArguments(ScriptCommand& c) {
    // parseScript has already matched the argument count against the rule, so the fixed indices
    // below are in range; only until, with its optional second argument, tests the size.
    const auto& a = c.args;
    // One number argument: the reason when it is missing, not finite or out of range.
    auto number = [&](std::size_t i, double min, double max, const std::string& what) -> std::string {
        const std::optional<double> v = parseNumberInRange(a[i], min, max);
        if (!v) return c.name + " needs " + what + " from " + rangeText(min, max) + ", not \"" + a[i] + "\"";
        // The index into numbers counts numeric arguments, not words: in "hold Left 2" the 2 is
        // args[1] but numbers[0].
        c.numbers.push_back(*v);
        return {};
    };
    if (c.name == "wait") return number(0, 0, kMaxScriptSeconds, "a number of seconds");
    if (c.name == "wait-requests" || c.name == "wait-measure") {
        std::string reason = number(0, 0, kMaxScriptSeconds, "a time limit in seconds");
        // The range includes 0, so zero is refused here. The reason is tested first because
        // numbers stays empty when the conversion failed.
        if (reason.empty() && c.numbers[0] <= 0) reason = c.name + " needs a time limit > 0";
        return reason;
    }
    if (c.name == "hold") return number(1, 0, kMaxScriptSeconds, "a number of seconds");
    if (c.name == "wheel") return number(0, -kMaxScriptWheelNotches, kMaxScriptWheelNotches, "a number of notches");
    if (c.name == "frames") {
        std::string reason = number(0, 0, kMaxScriptFrames, "a whole number of frames");
        // The cast drops the fraction, so 2.5 becomes 2 and is refused, while 1e3 passes as 1000.
        // The range check before it keeps the value within what a long holds.
        if (reason.empty() && c.numbers[0] != static_cast<double>(static_cast<long>(c.numbers[0])))
            reason = "frames needs a whole number of frames, not \"" + a[0] + "\"";
        return reason;
    }
    if (c.name == "until") {
        if (!flow::gameStateFromName(a[0])) return "unknown game state \"" + a[0] + "\"";
        if (a.size() == 2) {
            std::string reason = number(1, 0, kMaxScriptSeconds, "a time limit in seconds");
            if (reason.empty() && c.numbers[0] <= 0) reason = "until needs a time limit > 0";
            return reason;
        }
        return {};
    }
    if (c.name == "press" || c.name == "move" || c.name == "shoot") {
        const std::string what = "world coordinates";
        if (auto reason = number(0, -kMaxScriptCoordinate, kMaxScriptCoordinate, what); !reason.empty()) return reason;
        return number(1, -kMaxScriptCoordinate, kMaxScriptCoordinate, what);
    }
    if (c.name == "expect") {
        static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
        bool known = false;
        for (auto* op : ops) known = known || a[1] == op;
        if (!known) return "unknown comparison \"" + a[1] + "\" (use == != < <= > >=)";
    }
    return {};
}

}  // namespace

std::optional<double> parseNumberInRange(std::string_view text, double min, double max) {
    if (text.empty() || text.size() > 64) return std::nullopt;
    // from_chars accepts a minus sign but no plus, so "+3" goes on as "3".
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "5s" stops at the s and is refused.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // from_chars also reads "inf" and "nan", and a NaN would slip through both comparisons, hence
    // the finite test.
    if (!std::isfinite(value) || value < min || value > max) return std::nullopt;
    return value;
}

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string current;
    bool quoted = false, inWord = false;
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
            // A quote begins a word even with nothing in it, so "" gives an empty argument instead
            // of vanishing.
            inWord = true;
        } else if (!quoted && (ch == ' ' || ch == '\t' || ch == '\r')) {
            if (inWord) words.push_back(current);
            current.clear();
            inWord = false;
        } else {
            current += ch;
            inWord = true;
        }
    }
    if (inWord) words.push_back(current);
    return words;
}

ParsedScript parseScript(const std::string& source, const std::string& fileName) {
    ParsedScript result;
    result.file = fileName;
    std::istringstream in(source);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string text = line;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        auto words = splitWords(line);
        // Blank and comment-only lines are skipped after being counted, so later messages keep the
        // file's own line numbers.
        if (words.empty()) continue;
        auto fail = [&](const std::string& reason) {
            result.error = fileName + ":" + std::to_string(number) + ": " + reason;
            // With the commands cleared, a caller that gets an error has nothing it could run by
            // halves.
            result.commands.clear();
            return result;
        };
        ScriptCommand c{number, words[0], {words.begin() + 1, words.end()}, text, {}};
        auto rule = rules().find(c.name);
        if (rule == rules().end()) return fail("unknown command \"" + c.name + "\"");
        if (c.args.size() < rule->second.minArgs || c.args.size() > rule->second.maxArgs)
            return fail(std::string("expected \"") + rule->second.usage + "\"");
        if (auto reason = checkArguments(c); !reason.empty()) return fail(reason);
        result.commands.push_back(std::move(c));
    }
    return result;
}

ParsedScript loadScript(const std::filesystem::path& file) {
    engine::TextFileRead read = engine::readTextFile(file, kMaxScriptBytes);
    if (!read.ok) {
        // A read failure comes back in the same error field as a bad line, but without a line
        // number.
        ParsedScript result;
        result.error = file.string() + ": cannot read the script: " + read.error;
        return result;
    }
    return parseScript(read.text, file.string());
}

}  // namespace app
