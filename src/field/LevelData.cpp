#include "field/LevelData.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "field/mainscript.h"
#include "player/LevelEditorBase.h"

namespace field {
namespace {

// ---- Text pieces -------------------------------------------------------------------------------

struct Line {
    int number;  // 1-based line number in the file, empty lines counted
    std::string_view text;
};

// Lines end at LF; empty lines are dropped. A CR stays part of its line.
std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++number;
        if (end > start) lines.push_back({number, text.substr(start, end - start)});
        start = end + 1;
    }
    return lines;
}

constexpr std::string_view kWhite = " \t\r\n\v\f";

std::string_view trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(kWhite);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kWhite) - first + 1);
}

// A signed decimal integer, white space around it allowed.
std::optional<int> parseInt(std::string_view token) {
    std::string_view s = trim(token);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '-' || s.front() == '+')) return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// The text quoted for a message, with its invisible characters spelled out.
std::string shown(std::string_view s) {
    std::string out = "\"";
    for (char c : s.substr(0, 40)) {
        if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    if (s.size() > 40) out += "...";
    return out + "\"";
}

// ---- Keyword lines -----------------------------------------------------------------------------

enum class Keyword { MODE, SIZE, LIMIT, COLOR_LIMIT, STARS, POWERUPS };

struct KeywordInfo {
    Keyword keyword;
    std::string_view text;
    std::size_t fields;        // fields the line must give
    std::string_view meaning;  // for messages
};

// Tested in this order; a "COLOR LIMIT ..." line does not begin with "LIMIT ", so it is never a
// LIMIT line.
constexpr KeywordInfo kKeywords[] = {
    {Keyword::MODE, "MODE", 1, "goal kind"},
    {Keyword::SIZE, "SIZE", 2, "columns / rows"},
    {Keyword::LIMIT, "LIMIT", 2, "limit kind / amount"},
    {Keyword::COLOR_LIMIT, "COLOR LIMIT", 1, "colour count"},
    {Keyword::STARS, "STARS", 3, "star1 / star2 / star3"},
    {Keyword::POWERUPS, "POWERUPS", 4, "FIRE / GROW / WATER / TRIPLE"},
};

const KeywordInfo* classify(std::string_view line) {
    for (const KeywordInfo& k : kKeywords)
        if (line.size() > k.text.size() && line.starts_with(k.text) && line[k.text.size()] == ' ') return &k;
    return nullptr;
}

// What is left when every occurrence of the keyword is taken out, trimmed.
std::string keywordValue(std::string_view line, std::string_view keyword) {
    std::string value(line);
    for (std::size_t at = value.find(keyword); at != std::string::npos; at = value.find(keyword, at))
        value.erase(at, keyword.size());
    return std::string(trim(value));
}

// Fields separated by "/", empty ones dropped.
std::vector<std::string> splitFields(const std::string& value) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find('/', start);
        if (end == std::string::npos) end = value.size();
        if (end > start) fields.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// Grid codes are separated by blanks; runs of blanks count as one.
std::vector<std::string_view> splitCodes(std::string_view row) {
    std::vector<std::string_view> codes;
    std::size_t start = 0;
    while (start < row.size()) {
        if (row[start] == ' ') {
            ++start;
            continue;
        }
        std::size_t end = row.find(' ', start);
        if (end == std::string_view::npos) end = row.size();
        codes.push_back(row.substr(start, end - start));
        start = end;
    }
    return codes;
}

engine::Random& randomSource() {
    // The seeded generator of the run; a tool that reads levels without an engine gets a fixed one.
    static engine::Random standalone(0);
    return engine::Engine::exists() ? engine::Engine::current().random() : standalone;
}

const std::vector<ItemKind>& settingsItems() {
    static const std::vector<ItemKind> none;
    return player::LevelEditorBase::THIS() ? player::LevelEditorBase::THIS()->items : none;
}

// ---- The full parse, one line at a time --------------------------------------------------------

class FullParse {
public:
    FullParse(const std::vector<ItemKind>& items, std::string_view source) : items_(items), source_(source) {}

    bool run(std::string_view text) {
        LevelData::colorsDict.clear();
        for (const Line& line : splitLines(text)) {
            line_ = line.number;
            const KeywordInfo* k = classify(line.text);
            if (!(k ? applyKeyword(*k, line.text) : applyGridRow(line.text))) return false;
        }
        if (LevelData::colorsDict.empty()) fallbackPalette();
        handOverGoalTotal();
        return true;
    }

    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& reason) {
        error_ = std::string(source_) + ":" + std::to_string(line_) + ": " + reason;
        return false;
    }

    bool applyKeyword(const KeywordInfo& k, std::string_view line) {
        const std::string value = keywordValue(line, k.text);
        const std::vector<std::string> fields =
            k.fields == 1 ? std::vector<std::string>{value} : splitFields(value);
        // Each field is taken as it is read, so a line that breaks off keeps its earlier fields.
        auto field = [&](std::size_t i) -> std::optional<int> {
            if (i >= fields.size()) {
                fail(std::string(k.text) + " needs " + std::to_string(k.fields) + " fields (" +
                     std::string(k.meaning) + "), found " + std::to_string(fields.size()));
                return std::nullopt;
            }
            auto v = parseInt(fields[i]);
            if (!v) fail(std::string(k.text) + " value " + shown(fields[i]) + " is not a whole number");
            return v;
        };
        std::optional<int> v;
        switch (k.keyword) {
            case Keyword::MODE:
                if (!(v = field(0))) return false;
                LevelData::SetTarget(static_cast<TargetType>(*v));
                return true;
            case Keyword::SIZE:
                if (!(v = field(0))) return false;
                LevelData::maxCols = *v;
                if (!(v = field(1))) return false;
                LevelData::maxRows = *v;
                return true;
            case Keyword::LIMIT:
                // The limit kind (field 1) is always MOVES and is not read.
                if (!(v = field(1))) return false;
                LevelData::setLimitAmount(static_cast<float>(*v));
                return true;
            case Keyword::COLOR_LIMIT:
                if (!(v = field(0))) return false;
                LevelData::colors = *v;
                return true;
            case Keyword::STARS: {
                int* stars[] = {&LevelData::star1, &LevelData::star2, &LevelData::star3};
                for (std::size_t i = 0; i < 3; ++i) {
                    if (!(v = field(i))) return false;
                    *stars[i] = *v;
                }
                return true;
            }
            case Keyword::POWERUPS:
                for (std::size_t i = 0; i < LevelData::powerups.size(); ++i) {
                    if (!(v = field(i))) return false;
                    LevelData::powerups[i] = *v;
                }
                return true;
        }
        return true;
    }

    bool applyGridRow(std::string_view row) {
        const std::vector<std::string_view> codes = splitCodes(row);
        // A row of blanks would shift every later row down unseen.
        if (codes.empty()) return fail("the grid row holds no code");
        for (std::size_t j = 0; j < codes.size(); ++j) {
            const std::optional<int> code = parseInt(codes[j]);
            if (!code) return fail("grid code " + shown(codes[j]) + " is not a whole number");
            const int v = *code;
            if (v < 0 || static_cast<std::size_t>(v) >= items_.size()) {
                if (items_.empty()) return fail("no item-kind table is loaded to look grid code " + std::to_string(v) + " up");
                return fail("grid code " + std::to_string(v) + " is not in the item-kind table (codes 0 to " +
                            std::to_string(items_.size() - 1) + ")");
            }
            const ItemKind& kind = items_[static_cast<std::size_t>(v)];
            if (v >= 1) {
                addToPalette(kind);
                if (kind.itemType == ItemTypes::Cub) ++cubs_;
            }
            const long long cell = static_cast<long long>(j) + static_cast<long long>(LevelData::maxCols) * gridRow_;
            if (cell < 0 || cell >= LevelData::kCells)
                return fail("grid row " + std::to_string(gridRow_) + ", position " + std::to_string(j) +
                            " falls on cell " + std::to_string(cell) + ", outside the " +
                            std::to_string(LevelData::kCells) + "-cell grid");
            LevelData::map[static_cast<std::size_t>(cell)] = v;
        }
        ++gridRow_;
        return true;
    }

    // The plain colours of Simple and Cub balls, in the order they first appear.
    void addToPalette(const ItemKind& kind) {
        if (kind.itemType != ItemTypes::Simple && kind.itemType != ItemTypes::Cub) return;
        if (kind.color == ItemColor::random || kind.color == ItemColor::Unbreakable) return;
        for (const auto& [key, c] : LevelData::colorsDict)
            if (c == kind.color) return;
        LevelData::colorsDict[nextKey_++] = kind.color;
    }

    // A grid without a plain-coloured ball plays YELLOW and RED, then up to COLOR LIMIT colours
    // drawn from BLUE, GREEN and VIOLET. Once all five are in, the palette stops there.
    void fallbackPalette() {
        auto& palette = LevelData::colorsDict;
        auto inPalette = [&](ItemColor c) {
            return std::any_of(palette.begin(), palette.end(), [c](const auto& entry) { return entry.second == c; });
        };
        static constexpr ItemColor kDrawn[] = {ItemColor::BLUE, ItemColor::GREEN, ItemColor::VIOLET};
        palette[0] = ItemColor::YELLOW;
        palette[1] = ItemColor::RED;
        // Written as i + 3 <= colors: colors - 3 would overflow for a COLOR LIMIT near the bottom of int.
        for (int i = 0; i + 3 <= LevelData::colors; ++i) {
            if (std::all_of(std::begin(kDrawn), std::end(kDrawn), inPalette)) {
                engine::Log::warning(std::string(source_) + ": COLOR LIMIT " + std::to_string(LevelData::colors) +
                                     " asks for more colours than the fallback palette has; it stops at " +
                                     std::to_string(palette.size()) + " colours");
                break;
            }
            ItemColor candidate = ItemColor::YELLOW;
            while (inPalette(candidate)) candidate = kDrawn[randomSource().range(0, 3)];
            palette[i + 2] = candidate;
        }
    }

    void handOverGoalTotal() {
        switch (LevelData::GetTarget()) {
            case TargetType::Top: LevelData::SetTotalTargetCount(TargetManager::kTopTotal); break;
            case TargetType::Round: LevelData::SetTotalTargetCount(TargetManager::kRoundTotal); break;
            case TargetType::RescuePets: LevelData::SetTotalTargetCount(cubs_); break;
        }
    }

    const std::vector<ItemKind>& items_;
    std::string_view source_;
    std::string error_;
    int line_ = 0;
    int nextKey_ = 0;
    int cubs_ = 0;
    int gridRow_ = 0;
};

// The level's text; a path the engine answers with nothing is asked for once more.
std::optional<std::string> loadLevelText(int level, std::string& error) {
    const std::string path = LevelData::LevelResourcePath(level);
    if (!engine::Engine::exists()) {
        error = path + ": no engine to load the level from";
        return std::nullopt;
    }
    const engine::Resources& resources = engine::Engine::current().resources();
    std::optional<std::string> text = resources.loadText(path);
    if (!text) text = resources.loadText(path);
    if (!text) error = path + ": no such level resource";
    return text;
}

// What messages call the level's text: the file that stands in for it, or its resource path.
std::string levelSourceName(int level) {
    const std::string path = LevelData::LevelResourcePath(level);
    return engine::Engine::exists() ? engine::Engine::current().resources().sourceName(path) : path;
}

}  // namespace

std::string LevelData::LevelResourcePath(int level) { return std::string(kLevelFolder) + std::to_string(level); }

bool LevelData::LoadLevel(int currentLevel) {
    lastError_.clear();
    std::optional<std::string> text = loadLevelText(currentLevel, lastError_);
    if (!text) {
        engine::Log::error(lastError_);
        return false;
    }
    return ProcesDataFromString(*text, levelSourceName(currentLevel));
}

TargetType LevelData::GetTargetOnLevel(int levelNumber) {
    LoadLevel(levelNumber);
    return GetTarget();
}

bool LevelData::ProcesDataFromString(std::string_view mapText, std::string_view source) {
    lastError_.clear();
    colorsDict.clear();
    for (const Line& line : splitLines(mapText)) {
        if (!line.text.starts_with("MODE ")) continue;
        const std::string value = keywordValue(line.text, "MODE");
        const std::optional<int> mode = parseInt(value);
        if (!mode) {
            lastError_ = std::string(source) + ":" + std::to_string(line.number) + ": MODE value " + shown(value) +
                         " is not a whole number";
            engine::Log::error(lastError_);
            return false;
        }
        SetTarget(static_cast<TargetType>(*mode));
    }
    return true;
}

bool LevelData::LoadLevel(const std::function<void(int maxrows, int maxcols)>& Callback) {
    int level = engine::Engine::exists() ? engine::Engine::current().prefs().getInt("OpenLevel", 0) : 0;
    if (level == 0) level = 1;
    if (mainscript* controller = mainscript::Instance) controller->currentLevel = level;
    if (!LoadDataFromLocal(level)) return false;
    if (Callback) Callback(maxRows, maxCols);
    return true;
}

bool LevelData::LoadDataFromLocal(int currentLevel) {
    lastError_.clear();
    std::optional<std::string> text = loadLevelText(currentLevel, lastError_);
    if (!text) {
        engine::Log::error(lastError_);
        return false;
    }
    return ProcessGameDataFromString(*text, levelSourceName(currentLevel));
}

bool LevelData::ProcessGameDataFromString(std::string_view mapText, std::string_view source) {
    return ProcessGameDataFromString(mapText, settingsItems(), source);
}

bool LevelData::ProcessGameDataFromString(std::string_view mapText, const std::vector<ItemKind>& items,
                                          std::string_view source) {
    lastError_.clear();
    FullParse parse(items, source);
    if (parse.run(mapText)) return true;
    lastError_ = parse.error();
    engine::Log::error(lastError_);
    return false;
}

void LevelData::SetTarget(TargetType targetType) { targetManager = std::make_unique<TargetManager>(targetType); }

TargetType LevelData::GetTarget() { return targetManager ? targetManager->GetTarget() : TargetType::Top; }

bool LevelData::IsTargetCubs() { return targetManager && targetManager->GetTarget() == TargetType::RescuePets; }

int LevelData::GetTargetCount() { return targetManager ? targetManager->GetTargetCount() : 0; }

int LevelData::GetTotalTargetCount() { return targetManager ? targetManager->GetTotalTargetCount() : 0; }

void LevelData::AddTargetCount(int inc) {
    if (targetManager) targetManager->AddTargetCount(inc);
}

void LevelData::SetTotalTargetCount(int inc) {
    if (targetManager) targetManager->SetTotalTargetCount(inc);
}

void LevelData::TargetStarArrived() {
    if (targetManager) targetManager->TargetStarArrived();
}

void LevelData::OnlyCentreBallLeft() {
    if (targetManager) targetManager->OnlyCentreBallLeft();
}

bool LevelData::CheckTargetComplete() {
    const mainscript* controller = mainscript::Instance;
    return CheckTargetComplete(controller ? controller->stars : 0);
}

bool LevelData::CheckTargetComplete(int stars) {
    return targetManager && targetManager->CheckTargetComplete() && stars > 0;
}

void LevelData::ResetToInitialValues() {
    map.fill(0);
    targetManager.reset();
    colorsDict.clear();
    colors = 0;
    star1 = star2 = star3 = 0;
    maxCols = maxRows = 0;
    powerups.fill(0);
    limitAmount_ = kInitialLimit;
    lastError_.clear();
}

}  // namespace field
