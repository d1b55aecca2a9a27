/*
 * Reads level text into settings, a colour palette and a goal, and gives the rest of the game
 * access to the level in play. The callback form of LoadLevel() takes the level number from the
 * preferences, loads the text, runs FullParse over it line by line and lets apply() copy the
 * result into the live session. The other readers return their result and leave the session alone.
 * Read errors travel as text inside the results and are also logged. The accessors at the end work
 * on the live session and fall back to fixed defaults, or do nothing, when there is none.
 */
#include "field/LevelData.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "field/LevelSessionHolder.h"
#include "field/mainscript.h"
#include "player/LevelEditorBase.h"

namespace field {
namespace {

// ---- Text pieces -------------------------------------------------------------------------------

struct Line {
    // Messages quote this number, so dropped lines must still be counted: in "A", an empty line,
    // then "B", the two lines kept are numbered 1 and 3.
    int number;  // 1-based line number in the file, empty lines counted
    std::string_view text;
};

// Lines end at LF; empty lines are dropped. A CR stays part of its line.
std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    int number = 0;
    std::size_t start = 0;
    // Text that ends in LF makes one more pass with start equal to the size. That pass finds an
    // empty line and drops it.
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
    // Text of nothing but white space has to leave here, since substr() throws when its start is
    // npos.
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kWhite) - first + 1);
}

// A signed decimal integer, white space around it allowed.
std::optional<int> parseInt(std::string_view token) {
    std::string_view s = trim(token);
    // std::from_chars() accepts a minus sign but no plus, so one plus is removed first. The second
    // sign check refuses "+-5", which would otherwise be read as -5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '-' || s.front() == '+')) return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole token must be used up, so "12x" is refused rather than read as 12. A number too
    // large for int is refused as well, through ec.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// The text quoted for a message, with its invisible characters spelled out.
std::string shown(std::string_view s) {
    std::string out = "\"";
    // Only the first 40 characters are quoted, so one long broken line cannot flood the log.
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
    // The keyword must be followed by a blank. A bare "SIZE" therefore matches nothing, goes on to
    // applyGridRow() as a grid row and stops the read there as a code that is not a number.
    for (const KeywordInfo& k : kKeywords)
        if (line.size() > k.text.size() && line.starts_with(k.text) && line[k.text.size()] == ' ') return &k;
    return nullptr;
}

// What is left when every occurrence of the keyword is taken out, trimmed.
std::string keywordValue(std::string_view line, std::string_view keyword) {
    std::string value(line);
    // The search resumes at the same position because the erase has moved the following text
    // there. "MODE 3" leaves " 3", which is trimmed to "3". The keyword must not be empty, or the
    // loop would never end.
    for (std::size_t at = value.find(keyword); at != std::string::npos; at = value.find(keyword, at))
        value.erase(at, keyword.size());
    return std::string(trim(value));
}

// Fields separated by "/", empty ones dropped.
std::vector<std::string> splitFields(const std::string& value) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Dropping empty fields moves later ones forward: "10//30" gives two fields, 10 and 30, so a
    // STARS line like that fails for want of a third field.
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
    // The codes are views into the row, so they last only as long as the level text. Only the
    // blank separates them; the CR of a CRLF line stays on the last code, where parseInt() trims
    // it off.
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
    // Starts from the settings of an unread session, so a keyword that the text leaves out keeps
    // its value from there. The table is held by reference and must outlive the parse.
    FullParse(const std::vector<ItemKind>& items, std::string_view source) : items_(items), source_(source) {
        level_.settings = LevelSession::unread().settings;
    }

    // The level as read; a read that stops at a line keeps what the earlier lines gave.
    ParsedLevel run(std::string_view text) {
        for (const Line& line : splitLines(text)) {
            line_ = line.number;
            const KeywordInfo* k = classify(line.text);
            // The first line that fails ends the read, with the error already set by fail(). Such
            // a level gets neither the fallback palette nor its cub count, which are filled in
            // only after the last line. The result is moved out, so one object serves one run.
            if (!(k ? applyKeyword(*k, line.text) : applyGridRow(line.text))) return std::move(level_);
        }
        if (level_.palette.empty()) fallbackPalette();
        level_.settings.cubCount = cubs_;
        return std::move(level_);
    }

private:
    // Returns false so that a caller can record the reason and stop the read in one statement.
    bool fail(const std::string& reason) {
        level_.error = std::string(source_) + ":" + std::to_string(line_) + ": " + reason;
        return false;
    }

    bool applyKeyword(const KeywordInfo& k, std::string_view line) {
        const std::string value = keywordValue(line, k.text);
        // A keyword with one field takes its whole value unsplit, so "MODE 1/2" is refused as not
        // a whole number instead of being read as 1.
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
                // Cast without a range check; apply() is where an unknown goal kind is noticed and
                // reported.
                level_.settings.goal = static_cast<TargetType>(*v);
                // Tells apply() that the text sets a goal; without it the session keeps the goal
                // counter it has.
                level_.namesGoal = true;
                return true;
            case Keyword::SIZE:
                if (!(v = field(0))) return false;
                level_.settings.maxCols = *v;
                if (!(v = field(1))) return false;
                level_.settings.maxRows = *v;
                return true;
            case Keyword::LIMIT:
                // The limit kind (field 1) is always MOVES and is not read.
                if (!(v = field(1))) return false;
                // A negative amount becomes 0, so a level never starts with fewer than no moves.
                level_.settings.limit = std::max(static_cast<float>(*v), 0.0f);
                return true;
            case Keyword::COLOR_LIMIT:
                if (!(v = field(0))) return false;
                level_.settings.colors = *v;
                return true;
            case Keyword::STARS: {
                // Pointers to the three thresholds let one loop store each as it is read. "STARS
                // 10/x/30" sets star1 to 10, then stops and leaves the other two as they were.
                int* stars[] = {&level_.settings.stars.star1, &level_.settings.stars.star2, &level_.settings.stars.star3};
                for (std::size_t i = 0; i < 3; ++i) {
                    if (!(v = field(i))) return false;
                    *stars[i] = *v;
                }
                return true;
            }
            case Keyword::POWERUPS:
                for (std::size_t i = 0; i < level_.settings.powerups.size(); ++i) {
                    if (!(v = field(i))) return false;
                    // Any whole number is kept as it is; Lamp::offered() treats each value other
                    // than 0 as offered.
                    level_.settings.powerups[i] = *v;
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
            // A code is an index into the item-kind table, so it must be checked before the lookup
            // below.
            if (v < 0 || static_cast<std::size_t>(v) >= items_.size()) {
                if (items_.empty()) return fail("no item-kind table is loaded to look grid code " + std::to_string(v) + " up");
                return fail("grid code " + std::to_string(v) + " is not in the item-kind table (codes 0 to " +
                            std::to_string(items_.size() - 1) + ")");
            }
            const ItemKind& kind = items_[static_cast<std::size_t>(v)];
            // Code 0 is still looked up and stored in its cell, but adds neither a colour nor a
            // cub.
            if (v >= 1) {
                addToPalette(kind);
                if (kind.itemType == ItemTypes::Cub) ++cubs_;
            }
            // Cells are numbered row by row: with 11 columns, position 3 of grid row 2 is cell 3 +
            // 11 * 2 = 25. The column count is the one known at this moment, so SIZE has to come
            // before the grid. The sum is done in long long because a huge SIZE value could
            // overflow int before the range check.
            const long long cell = static_cast<long long>(j) + static_cast<long long>(level_.settings.maxCols) * gridRow_;
            if (cell < 0 || cell >= LevelData::kCells)
                return fail("grid row " + std::to_string(gridRow_) + ", position " + std::to_string(j) +
                            " falls on cell " + std::to_string(cell) + ", outside the " +
                            std::to_string(LevelData::kCells) + "-cell grid");
            level_.settings.codes[static_cast<std::size_t>(cell)] = v;
        }
        // Counts grid rows only, from 0, so keyword lines and empty lines between rows do not
        // shift the cells.
        ++gridRow_;
        return true;
    }

    // The plain colours of Simple and Cub balls, in the order they first appear.
    void addToPalette(const ItemKind& kind) {
        // Other item types, and the two colour values that are not plain colours, never enter the
        // palette.
        if (kind.itemType != ItemTypes::Simple && kind.itemType != ItemTypes::Cub) return;
        if (kind.color == ItemColor::random || kind.color == ItemColor::Unbreakable) return;
        for (const auto& [key, c] : level_.palette)
            if (c == kind.color) return;
        // Keys run from 0 without gaps because repeated colours have already returned: RED, BLUE,
        // RED gives 0 for RED and 1 for BLUE.
        level_.palette[nextKey_++] = kind.color;
    }

    // A grid without a plain-coloured ball plays YELLOW and RED, then up to COLOR LIMIT colours
    // drawn from BLUE, GREEN and VIOLET. Once all five are in, the palette stops there.
    void fallbackPalette() {
        auto& palette = level_.palette;
        const int colors = level_.settings.colors;
        auto inPalette = [&](ItemColor c) {
            return std::any_of(palette.begin(), palette.end(), [c](const auto& entry) { return entry.second == c; });
        };
        static constexpr ItemColor kDrawn[] = {ItemColor::BLUE, ItemColor::GREEN, ItemColor::VIOLET};
        // These two go in whatever the limit says. The loop then adds keys 2 and up: COLOR LIMIT 4
        // runs it for i = 0 and 1 and ends with four colours, while a limit of 2 or less leaves
        // just YELLOW and RED.
        palette[0] = ItemColor::YELLOW;
        palette[1] = ItemColor::RED;
        // Written as i + 3 <= colors: colors - 3 would overflow for a COLOR LIMIT near the bottom of int.
        for (int i = 0; i + 3 <= colors; ++i) {
            // This test has to come before the draw: with all three drawable colours used, the
            // drawing loop below would never find a free one.
            if (std::all_of(std::begin(kDrawn), std::end(kDrawn), inPalette)) {
                engine::Log::warning(std::string(source_) + ": COLOR LIMIT " + std::to_string(colors) +
                                     " asks for more colours than the fallback palette has; it stops at " +
                                     std::to_string(palette.size()) + " colours");
                break;
            }
            // YELLOW is in the palette already, so the loop below draws at least once and repeats
            // until it hits an unused colour. The number of draws taken from the run's generator
            // therefore varies.
            ItemColor candidate = ItemColor::YELLOW;
            while (inPalette(candidate)) candidate = kDrawn[randomSource().range(0, 3)];
            palette[i + 2] = candidate;
        }
    }

    const std::vector<ItemKind>& items_;
    std::string_view source_;
    ParsedLevel level_;
    // The number of the line being read, for the messages of fail().
    int line_ = 0;
    // The next free palette key; fallbackPalette() sets its keys itself.
    int nextKey_ = 0;
    int cubs_ = 0;
    int gridRow_ = 0;
};

// The level's text; a path the engine answers with nothing is asked for once more.
std::optional<std::string> loadLevelText(int level, std::string& error) {
    // On failure the result is empty and `error` says why. Logging is left to the callers, which
    // also decide where the message is kept.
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

std::string LevelData::LevelResourcePath(int level) { return util::levelResourcePath(level); }

namespace {

LevelSession* session() { return liveSession(); }

const std::string& noError() {
    static const std::string none;
    return none;
}

}  // namespace

float LevelData::LimitAmount() {
    const LevelSession* s = session();
    // Without a session this gives the initial limit rather than 0, so a caller does not take it
    // for a level that has run out of moves.
    return s ? s->movesLeft : kInitialLimit;
}

void LevelData::setLimitAmount(float value) {
    // Clamped at 0, so a caller may subtract moves without checking first.
    if (LevelSession* s = session()) s->movesLeft = value < 0 ? 0 : value;
}

// Reads only the goal of a level, whichever one is in play, and leaves the session as it is. A
// missing level comes back with no goal and the error set.
GoalRead LevelData::LoadLevel(int currentLevel) {
    GoalRead read;
    std::optional<std::string> text = loadLevelText(currentLevel, read.error);
    if (!text) {
        engine::Log::error(read.error);
        return read;
    }
    return ProcesDataFromString(*text, levelSourceName(currentLevel));
}

// Top stands for every kind of failure here: a missing level, a broken MODE line or none at all.
// Callers that must tell these apart need LoadLevel(), whose result carries the error.
TargetType LevelData::GetTargetOnLevel(int levelNumber) { return LoadLevel(levelNumber).goal.value_or(TargetType::Top); }

GoalRead LevelData::ProcesDataFromString(std::string_view mapText, std::string_view source) {
    GoalRead read;
    // Runs through the whole text, so the last MODE line wins, as it does in the full parse. A
    // broken MODE line after a good one returns both the earlier goal and an error.
    for (const Line& line : splitLines(mapText)) {
        if (!line.text.starts_with("MODE ")) continue;
        const std::string value = keywordValue(line.text, "MODE");
        const std::optional<int> mode = parseInt(value);
        if (!mode) {
            read.error = std::string(source) + ":" + std::to_string(line.number) + ": MODE value " + shown(value) +
                         " is not a whole number";
            engine::Log::error(read.error);
            return read;
        }
        read.goal = static_cast<TargetType>(*mode);
    }
    return read;
}

bool LevelData::LoadLevel(const std::function<void(int maxrows, int maxcols)>& Callback) {
    LevelSession* live = session();
    if (!live) {
        engine::Log::error("no level session to load the level into");
        return false;
    }
    int level = engine::Engine::exists() ? engine::Engine::current().prefs().getInt("OpenLevel", 0) : 0;
    // A stored 0, no stored value and no engine all lead to level 1.
    if (level == 0) level = 1;
    // Set before the text is looked for, so the session and the controller already carry the new
    // number even when the load then fails.
    live->settings.level = level;
    if (mainscript* controller = mainscript::Instance()) controller->currentLevel = level;
    // A level that is not there changes nothing.
    std::string missing;
    const std::optional<std::string> text = loadLevelText(level, missing);
    if (!text) {
        live->lastError = missing;
        engine::Log::error(missing);
        return false;
    }
    // Applied even when the read stopped early, so the session then holds the settings read up to
    // the broken line. Copying also replaces lastError, which makes the check below speak of this
    // load alone; the callback runs only after a complete read.
    apply(ProcessGameDataFromString(*text, levelSourceName(level)), *live);
    if (!live->lastError.empty()) return false;
    if (Callback) Callback(live->settings.maxRows, live->settings.maxCols);
    return true;
}

// Gives the full parse of any level without applying it, so the level in play is not disturbed.
// The item kinds still come from the current settings.
ParsedLevel LevelData::LoadDataFromLocal(int currentLevel) {
    ParsedLevel level;
    std::optional<std::string> text = loadLevelText(currentLevel, level.error);
    if (!text) {
        engine::Log::error(level.error);
        return level;
    }
    return ProcessGameDataFromString(*text, levelSourceName(currentLevel));
}

ParsedLevel LevelData::ProcessGameDataFromString(std::string_view mapText, std::string_view source) {
    return ProcessGameDataFromString(mapText, settingsItems(), source);
}

ParsedLevel LevelData::ProcessGameDataFromString(std::string_view mapText, const std::vector<ItemKind>& items,
                                                 std::string_view source) {
    ParsedLevel level = FullParse(items, source).run(mapText);
    // The one place where a parse error is logged, so callers that get a ParsedLevel from here
    // need not log it again.
    if (!level.ok()) engine::Log::error(level.error);
    return level;
}

void LevelData::apply(const ParsedLevel& level, LevelSession& session) {
    // The level text holds no number of its own, so the session's number is saved here and put
    // back after its settings are overwritten.
    const int number = session.settings.level;
    session.settings = level.settings;
    session.settings.level = number;
    session.palette = level.palette;
    session.movesLeft = level.settings.limit;
    session.lastError = level.error;
    // Without a MODE line the goal counter from before stays in place, with its counts.
    if (!level.namesGoal) return;
    const TargetType goal = level.settings.goal;
    if (!TargetManager::knownKind(goal))
        engine::Log::error("goal kind " + std::to_string(static_cast<int>(goal)) + " is unknown: the level has no goal counter");
    // Builds a new counter, so progress from an earlier level is gone. An unknown goal kind gets
    // one too, but no total.
    session.targetManager.emplace(goal);
    // A read that stopped early hands over no total, as the goal's cells may not all be read.
    if (level.ok() && TargetManager::knownKind(goal))
        session.targetManager->SetTotalTargetCount(rules::goalTotal(goal, level.settings.cubCount));
}

// The result refers into the live session when there is one, so it changes with the next load and
// should not be kept beyond that session.
const LevelSettings& LevelData::Settings() {
    static const LevelSettings unread = LevelSession::unread().settings;
    const LevelSession* s = session();
    return s ? s->settings : unread;
}

const std::map<int, ItemColor>& LevelData::colorsDict() {
    static const std::map<int, ItemColor> none;
    const LevelSession* s = session();
    return s ? s->palette : none;
}

const std::string& LevelData::lastError() {
    const LevelSession* s = session();
    return s ? s->lastError : noError();
}

namespace {
// Null without a session, and also in a session where no goal has been set yet. The functions
// below rely on this for their defaults: Top, 0, false or doing nothing.
TargetManager* manager() {
    LevelSession* s = session();
    return s && s->targetManager ? &*s->targetManager : nullptr;
}
}  // namespace

void LevelData::SetTarget(TargetType targetType) {
    // Replaces the whole counter, so the counts so far are dropped even when the goal kind stays
    // the same.
    if (LevelSession* s = session()) s->targetManager.emplace(targetType);
}

TargetType LevelData::GetTarget() { return manager() ? manager()->GetTarget() : TargetType::Top; }

bool LevelData::IsTargetCubs() { return manager() && manager()->GetTarget() == TargetType::RescuePets; }

int LevelData::GetTargetCount() { return manager() ? manager()->GetTargetCount() : 0; }

int LevelData::GetTotalTargetCount() { return manager() ? manager()->GetTotalTargetCount() : 0; }

void LevelData::AddTargetCount(int inc) {
    if (TargetManager* m = manager()) m->AddTargetCount(inc);
}

void LevelData::SetTotalTargetCount(int inc) {
    if (TargetManager* m = manager()) m->SetTotalTargetCount(inc);
}

void LevelData::TargetStarArrived() {
    if (TargetManager* m = manager()) m->TargetStarArrived();
}

void LevelData::OnlyCentreBallLeft() {
    if (TargetManager* m = manager()) m->OnlyCentreBallLeft();
}

bool LevelData::CheckTargetComplete() {
    const mainscript* controller = mainscript::Instance();
    // Without a controller the stars count as 0, so the target is then never complete.
    return CheckTargetComplete(controller ? controller->stars : 0);
}

bool LevelData::CheckTargetComplete(int stars) {
    const TargetManager* m = manager();
    // Reaching the goal is not enough: at least one star must have been earned too.
    return m && m->CheckTargetComplete() && stars > 0;
}

}  // namespace field
