/*
 * Keeps one level in memory, changes it on key presses and calls from outside, and redraws the
 * scene's images and texts from it. Editing methods change level_, mark it as unsaved and refresh
 * the views; nothing reaches the disk until save, which play also calls first. The file being
 * edited is remembered in the engine's registry, outside the component, so the next editor scene
 * opens the same one. Measuring runs beside the editing: measure starts it, and update polls it
 * each frame and rewrites the status line until it ends.
 */
#include "content/LevelEditor.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Snapshot.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "player/LevelEditorBase.h"

namespace content {

namespace fs = std::filesystem;

namespace {

// Indexed by level_.mode, so the order must match the mode numbers. cycleGoal and refresh both
// count on exactly three entries.
constexpr const char* kGoalNames[] = {"Clear the top", "Round field", "Rescue animals"};
constexpr const char* kPowerupNames[] = {"fire", "grow", "water", "triple"};

// Binary mode keeps line ends as they are in the file. No value means that the file could not be
// opened; an empty file gives an empty string.
std::optional<std::string> readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pictures of a grid code: the ball's art and its decoration layers, over it or behind it.
struct CodeArt {
    std::string ball;
    std::vector<std::string> over, behind;
};

// Code 0, a negative code and one without an item all return empty art, which makes showCode hide
// every picture of the cell.
CodeArt artOf(int code) {
    CodeArt art;
    if (code <= 0) return art;
    const player::LevelEditorBase& settings =
        player::LevelEditorBase::THIS() ? *player::LevelEditorBase::THIS() : player::LevelEditorBase::Create();
    const field::ItemKind* kind = settings.item(code);
    if (!kind) return art;
    art.ball = kind->sprite;
    if (!kind->prefab.empty()) {
        auto it = settings.decorations.find(kind->prefab);
        if (it != settings.decorations.end()) {
            // The whole list of layers goes to one side of the ball, so `over` and `behind` are
            // never both filled.
            if (kind->applyingPrefab == field::ApplyingPrefab::Behind)
                art.behind = it->second;
            else
                art.over = it->second;
        }
    }
    return art;
}

// Empty art switches the object off; the next code with a picture switches it on again, so views
// can be reused for any cell.
void show(engine::Image* image, const std::string& art) {
    if (!image) return;
    image->setArt(art);
    image->gameObject().setActive(!art.empty());
}

// Draws at most two layers over the ball and one behind it. The first layer's colour is set on
// every call, because the same view may have shown a see-through shell before.
void showCode(const LevelEditor::CellView& v, int code) {
    const CodeArt art = artOf(code);
    show(v.ball.get(), art.ball);
    show(v.layer1.get(), art.over.size() > 0 ? art.over[0] : std::string());
    // An ice shell lets the colour of its ball show through.
    if (auto* l = v.layer1.get()) l->setColor(art.over.size() == 1 ? engine::Color{1, 1, 1, 0.6f} : engine::kWhite);
    show(v.layer2.get(), art.over.size() > 1 ? art.over[1] : std::string());
    show(v.behind.get(), art.behind.empty() ? std::string() : art.behind[0]);
}

}  // namespace

fs::path LevelEditor::levelsFolder(const fs::path& dataDir) { return dataDir / "levels"; }

// Takes the first gap: with level-1 and level-3 present the answer is level-2. No file is created,
// so the name stays free until something is saved under it.
fs::path LevelEditor::newLevelFile(const fs::path& dataDir) {
    const fs::path folder = levelsFolder(dataDir);
    for (int n = 1;; ++n) {
        fs::path candidate = folder / ("level-" + std::to_string(n) + ".txt");
        if (!fs::exists(candidate)) return candidate;
    }
}

namespace {

// What the editor keeps across its scenes for the run.
struct EditorRun {
    fs::path nextFile;
    fs::path autoplay;
};

// Held by the registry and not by a LevelEditor, so setFile and setAutoplay work before any editor
// scene exists.
EditorRun& editorRun() {
    return engine::engine().registry().ownOnce<EditorRun>([] { return std::make_unique<EditorRun>(); });
}

}  // namespace

fs::path& LevelEditor::nextFile_() { return editorRun().nextFile; }
fs::path& LevelEditor::autoplay_() { return editorRun().autoplay; }

void LevelEditor::awake() { world().engine().registry().set<LevelEditor>(this); }

// Undoes awake; otherwise Instance() would go on returning a pointer to a destroyed editor.
void LevelEditor::onDestroy() { world().engine().registry().clear<LevelEditor>(this); }

void LevelEditor::start() {
    const engine::EngineConfig& config = world().engine().config();
    // open stores its file in nextFile_, so after a test play the editor returns to that file and
    // not to a new level.
    open(nextFile_().empty() ? newLevelFile(config.dataDir) : nextFile_());
    if (autoplay_().empty()) autoplay_() = autoplayBeside("glimmer-pop");
    measure_ = std::make_unique<LevelMeasure>(autoplay_(), config.assetDir, config.dataDir / "editor-measure");
    drawPalette();
}

// The position in the palette is the code itself. These pictures don't depend on the level, so
// start draws them once and refresh only moves the frame.
void LevelEditor::drawPalette() {
    for (std::size_t code = 0; code < paletteViews.size(); ++code) showCode(paletteViews[code], static_cast<int>(code));
}

// Everything is reset before the file is read, so a missing or unparsable file leaves a fresh,
// unchanged level. Unsaved edits of the previous level are dropped, while the selected code and
// the cursor stay.
void LevelEditor::open(const fs::path& file) {
    file_ = file;
    nextFile_() = file;
    level_ = LevelFile{};
    dirty_ = false;
    scroll_ = 0;
    if (auto text = readText(file)) {
        std::string error;
        if (auto parsed = LevelFile::parse(*text, &error)) {
            level_ = *parsed;
            say("Opened " + file.filename().string());
        } else {
            say(file.filename().string() + ": " + error + " (started anew)");
        }
    } else {
        say("New level: " + file.filename().string());
    }
    refresh();
}

void LevelEditor::select(int code) {
    if (code < 0 || code >= LevelFile::kCodes) return;
    selected_ = code;
    refresh();
}

// Screen rows count from the scroll position: with scroll_ at 5, screen row 3 is level row 8.
void LevelEditor::paintVisible(int screenRow, int col) { paint(scroll_ + screenRow, col, selected_); }

// If the level refuses the cell or the code, nothing else happens: the cursor stays and the level
// is not marked as changed.
void LevelEditor::paint(int row, int col, int code) {
    if (!level_.paint(row, col, code)) return;
    cursorRow_ = row;
    cursorCol_ = col;
    changed();
    refreshCells();
}

void LevelEditor::scrollBy(int rows) {
    // The upper limit keeps the window full: scrolled to the end, it shows the level's last
    // kVisibleRows rows.
    scroll_ = std::clamp(scroll_ + rows, 0, LevelFile::kRows - kVisibleRows);
    refresh();
}

void LevelEditor::moveCursor(int rows, int cols) {
    cursorRow_ = std::clamp(cursorRow_ + rows, 0, LevelFile::kRows - 1);
    // Must follow the row's clamp, because the number of cells depends on the row: entering a
    // shorter row pulls the cursor back to its last cell.
    cursorCol_ = std::clamp(cursorCol_ + cols, 0, LevelFile::cellsInRow(cursorRow_) - 1);
    // Keep the cursor on screen.
    if (cursorRow_ < scroll_) scroll_ = cursorRow_;
    // Scrolls just far enough: with 15 visible rows, a cursor moving to row 20 sets scroll_ to 6,
    // which shows rows 6 to 20.
    if (cursorRow_ >= scroll_ + kVisibleRows) scroll_ = cursorRow_ - kVisibleRows + 1;
    refresh();
}

void LevelEditor::cycleGoal() {
    level_.mode = (level_.mode + 1) % 3;
    changed();
    refresh();
}

void LevelEditor::addMoves(int amount) {
    // Clamped, not refused: 95 moves plus 10 become 99.
    level_.moves = std::clamp(level_.moves + amount, 1, 99);
    changed();
    refresh();
}

void LevelEditor::addColours(int amount) {
    level_.colours = std::clamp(level_.colours + amount, 2, 5);
    changed();
    refresh();
}

// A raised mark pushes the ones above it up: adding 150 to the first of 100, 200, 300 gives 250,
// 260, 300.
void LevelEditor::addStars(int which, int amount) {
    if (which < 0 || which > 2) return;
    auto& s = level_.stars;
    s[static_cast<std::size_t>(which)] = std::max(10, s[static_cast<std::size_t>(which)] + amount);
    // The marks stay in order: one star below two, two below three.
    for (std::size_t i = 1; i < 3; ++i) s[i] = std::max(s[i], s[i - 1] + 10);
    for (std::size_t i = 2; i > 0; --i) s[i - 1] = std::min(s[i - 1], s[i] - 10);
    changed();
    refresh();
}

void LevelEditor::togglePowerup(int which) {
    if (which < 0 || which > 3) return;
    int& flag = level_.powerups[static_cast<std::size_t>(which)];
    flag = flag ? 0 : 1;
    changed();
    refresh();
}

bool LevelEditor::save() {
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    const fs::path temp = file_.string() + ".tmp";
    {
        // The inner block closes the file before it is renamed. A file that could not be opened
        // also fails the test after the write, as the stream stays in its failed state.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << level_.text();
        if (!out) {
            say("Cannot write " + file_.string());
            return false;
        }
    }
    // Written whole, then put in place: a failed save never leaves half a level.
    fs::rename(temp, file_, ec);
    if (ec) {
        say("Cannot save " + file_.string() + ": " + ec.message());
        return false;
    }
    // Cleared only once the rename has worked, so after a failed save the level still counts as
    // unsaved.
    dirty_ = false;
    engine::Log::info("level saved to " + file_.string());
    say("Saved " + file_.filename().string());
    refresh();
    return true;
}

// Stays in the editor if the save fails. The level's text and number are put in place before the
// scene change, for the game scene to find when it loads.
void LevelEditor::play() {
    if (!save()) return;
    engine::Engine& eng = world().engine();
    eng.resources().overrideText("Levels/" + std::to_string(kPlayLevel), level_.text());
    eng.prefs().setInt("OpenLevel", kPlayLevel);
    eng.prefs().flush();
    world().loadScene("game");
}

void LevelEditor::measure() {
    if (!measure_) return;
    // Passes the level's current text, so unsaved edits are measured too and no save is needed.
    if (!measure_->start(level_.text(), kMeasureSeeds)) {
        say("Cannot measure: " + measure_->error());
        return;
    }
    // Lets refreshMeasure log the coming result once.
    measureReported_ = false;
    say("Measuring over " + std::to_string(kMeasureSeeds) + " seeds...");
}

void LevelEditor::back() {
    if (measure_) measure_->stop();
    world().loadScene("map");
}

void LevelEditor::handleKeys() {
    const engine::Input& in = world().engine().input();
    auto pressed = [&in](const char* key) { return in.keyPressedThisFrame(key); };
    if (pressed("left")) moveCursor(0, -1);
    if (pressed("right")) moveCursor(0, 1);
    if (pressed("up")) moveCursor(-1, 0);
    if (pressed("down")) moveCursor(1, 0);
    if (pressed("e")) paint(cursorRow_, cursorCol_, selected_);
    if (pressed("delete") || pressed("backspace")) paint(cursorRow_, cursorCol_, 0);
    // Adding kCodes - 1 steps back without going negative: from code 0 it wraps to the last code.
    if (pressed("[")) select((selected_ + LevelFile::kCodes - 1) % LevelFile::kCodes);
    if (pressed("]")) select((selected_ + 1) % LevelFile::kCodes);
    for (int digit = 0; digit <= 9; ++digit)
        if (pressed(std::to_string(digit).c_str())) select(digit);
    if (pressed("page up")) scrollBy(-kScrollStep);
    if (pressed("page down")) scrollBy(kScrollStep);
    if (pressed("g")) cycleGoal();
    if (pressed("s")) save();
    if (pressed("m")) measure();
    // Both load another scene, so at most one of them runs in a frame, and only after the other
    // keys have been handled.
    if (pressed("p")) play();
    else if (in.backPressedThisFrame()) back();
}

void LevelEditor::update() {
    handleKeys();
    if (!measure_ || !measure_->running()) return;
    // Polling may end the measurement, so running() is asked again before the pause.
    // refreshMeasure still follows in that frame and writes the final result; from the next frame
    // on, update returns early.
    measure_->poll();
    // On a virtual clock frames run as fast as they can while the players run in real time: give
    // them a moment each frame, so that a scripted session's seconds see them progress.
    if (world().engine().config().virtualClock && measure_->running()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    refreshMeasure();
}

void LevelEditor::refreshMeasure() {
    if (!measure_ || measure_->seeds() == 0) return;
    const LevelMeasure::Summary s = measure_->summary();
    char line[200];
    if (measure_->running()) {
        std::snprintf(line, sizeof line, "Measuring: %d of %d runs, %d won", measure_->done(), measure_->seeds(), s.wins);
    } else {
        std::snprintf(line, sizeof line, "Won %d of %d (%.0f %%), moves median %.0f, 75th pct %.0f, scores %d / %d / %d%s",
                      s.wins, s.runs, 100 * s.winRate, s.movesMedian, s.movesP75, s.scoreMin, s.scoreMedian, s.scoreP80,
                      s.failed ? " (some runs failed)" : "");
        if (!measureReported_) {
            measureReported_ = true;
            engine::Log::info(std::string("level measured: ") + line);
        }
    }
    say(line);
    if (auto* t = status.get()) t->setText(message_);
}

// Redraws from the current state instead of tracking what changed, so callers need only set their
// fields first. Handles that give no object are skipped.
void LevelEditor::refresh() {
    refreshCells();
    for (std::size_t i = 0; i < paletteFrames.size(); ++i)
        if (auto* f = paletteFrames[i].get()) f->gameObject().setActive(static_cast<int>(i) == selected_);
    for (std::size_t i = 0; i < powerupFrames.size(); ++i)
        if (auto* f = powerupFrames[i].get())
            f->setColor(level_.powerups[i] ? engine::Color::rgba(120, 220, 120) : engine::Color::rgba(90, 80, 110));
    if (auto* t = title.get()) t->setText((dirty_ ? "* " : "") + file_.filename().string());
    // The clamp keeps the index within kGoalNames whatever mode the level holds.
    if (auto* t = goalText.get()) t->setText(kGoalNames[std::clamp(level_.mode, 0, 2)]);
    if (auto* t = movesText.get()) t->setText(std::to_string(level_.moves) + " moves");
    if (auto* t = coloursText.get()) t->setText(std::to_string(level_.colours) + " colours");
    for (std::size_t i = 0; i < 3; ++i)
        if (auto* t = starTexts[i].get()) t->setText(std::to_string(level_.stars[i]));
    // Rows are counted from 0: with scroll_ at 5 and 15 visible rows the text is "rows 5-19".
    if (auto* t = rowsText.get())
        t->setText("rows " + std::to_string(scroll_) + "-" + std::to_string(scroll_ + kVisibleRows - 1));
    if (auto* t = status.get()) t->setText(message_);
}

void LevelEditor::refreshCells() {
    for (int r = 0; r < kVisibleRows; ++r)
        for (int c = 0; c < LevelFile::kColumns; ++c) {
            // Views lie row by row: with 11 columns, row 2, column 3 is view 25. If the scene has
            // fewer views than the window needs, drawing stops at the last one.
            const std::size_t i = static_cast<std::size_t>(r * LevelFile::kColumns + c);
            if (i >= cells.size()) return;
            const int row = scroll_ + r;
            const CellView& v = cells[i];
            // Past the end of a shorter row the cell is drawn as code 0 and its frame is hidden,
            // so the view left over there shows nothing.
            const bool inRow = c < LevelFile::cellsInRow(row);
            showCode(v, inRow ? level_.code(row, c) : 0);
            if (auto* f = v.frame.get()) f->gameObject().setActive(inRow);
            if (auto* k = v.cursor.get()) k->gameObject().setActive(row == cursorRow_ && c == cursorCol_);
        }
}

void LevelEditor::addSnapshotField(engine::Snapshot& snapshot) {
    snapshot.setField("editor", []() -> std::optional<engine::Json> {
        // Looked up on every call and not captured, so the field can outlive an editor scene;
        // without an editor it has no value.
        const LevelEditor* e = Instance();
        if (!e) return std::nullopt;
        const LevelFile& l = e->level_;
        engine::Json j;
        j["file"] = e->file_.string();
        j["selected"] = e->selected_;
        j["scroll"] = e->scroll_;
        j["cursor"] = engine::Json::array({e->cursorRow_, e->cursorCol_});
        j["dirty"] = e->dirty_;
        j["mode"] = l.mode;
        j["moves"] = l.moves;
        j["colours"] = l.colours;
        j["stars"] = engine::Json::array({l.stars[0], l.stars[1], l.stars[2]});
        j["powerups"] = engine::Json::array({l.powerups[0], l.powerups[1], l.powerups[2], l.powerups[3]});
        engine::Json rows = engine::Json::array();
        // Stops after the used rows, but each row is written at full width, so all rows have the
        // same length.
        for (int r = 0; r < l.usedRows(); ++r) {
            engine::Json row = engine::Json::array();
            for (int c = 0; c < LevelFile::kColumns; ++c) row.push_back(l.code(r, c));
            rows.push_back(row);
        }
        j["rows"] = rows;
        j["message"] = e->message_;
        // Present only once a measurement has been started, and kept after it ends, with `running`
        // telling the two apart.
        if (const LevelMeasure* m = e->measure_.get(); m && m->seeds() > 0) {
            const LevelMeasure::Summary s = m->summary();
            j["measure"] = {{"seeds", m->seeds()}, {"done", m->done()},      {"running", m->running()},
                            {"wins", s.wins},      {"failed", s.failed},     {"rate", s.winRate},
                            {"movesMedian", s.movesMedian}, {"movesP75", s.movesP75}};
        }
        return j;
    });
}

}  // namespace content
