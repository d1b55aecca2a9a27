#include "app/Script.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

#include "flow/GameState.h"

namespace app {

namespace {

bool isNumber(const std::string& s) {
    if (s.empty()) return false;
    double value = 0;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool isCount(const std::string& s) {
    int value = 0;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, value);
    return ec == std::errc() && ptr == end && value >= 0;
}

struct Rule {
    std::size_t minArgs, maxArgs;
    const char* usage;
};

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
        {"quit", {0, 0, "quit"}},
    };
    return table;
}

// The reason a well-formed command is still wrong, or empty.
std::string checkArguments(const ScriptCommand& c) {
    const auto& a = c.args;
    if (c.name == "wait" && (!isNumber(a[0]) || std::stod(a[0]) < 0)) return "wait needs a number of seconds >= 0";
    if (c.name == "hold" && (!isNumber(a[1]) || std::stod(a[1]) < 0)) return "hold needs a number of seconds >= 0";
    if (c.name == "wheel" && !isNumber(a[0])) return "wheel needs a number of notches";
    if (c.name == "frames" && !isCount(a[0])) return "frames needs a whole number >= 0";
    if (c.name == "until") {
        if (!flow::gameStateFromName(a[0])) return "unknown game state \"" + a[0] + "\"";
        if (a.size() == 2 && (!isNumber(a[1]) || std::stod(a[1]) <= 0)) return "until needs a time limit > 0";
    }
    if ((c.name == "press" || c.name == "move" || c.name == "shoot") && (!isNumber(a[0]) || !isNumber(a[1])))
        return c.name + " needs two numbers (world coordinates)";
    if (c.name == "expect") {
        static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
        bool known = false;
        for (auto* op : ops) known = known || a[1] == op;
        if (!known) return "unknown comparison \"" + a[1] + "\" (use == != < <= > >=)";
    }
    return {};
}

}  // namespace

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string current;
    bool quoted = false, inWord = false;
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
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
        if (words.empty()) continue;
        auto fail = [&](const std::string& reason) {
            result.error = fileName + ":" + std::to_string(number) + ": " + reason;
            result.commands.clear();
            return result;
        };
        ScriptCommand c{number, words[0], {words.begin() + 1, words.end()}, text};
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
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ParsedScript result;
        result.error = file.string() + ": cannot read the script";
        return result;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return parseScript(buffer.str(), file.string());
}

}  // namespace app
