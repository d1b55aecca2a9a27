#pragma once
// The level editor: a designer (or a player) paints the cells of a level with every kind of ball,
// sets its goal, moves, colours, star marks and power-up lamps, plays it at once, has the automated
// player measure its win rate over 50 seeds in the background, and saves it as a level file.
//
// Mouse: click a ball of the palette, then the cells to paint; the buttons do the rest.
// Keyboard: arrows move the cell cursor, E paints it, Delete/Backspace empties it, [ and ] pick
// the previous/next palette ball (0-9 pick one directly), Page Up/Down scroll the rows, S saves,
// P plays, M measures, G changes the goal, Escape goes back to the map.

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/LevelFile.h"
#include "content/LevelMeasure.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Handle.h"

namespace engine {
class Image;
class Snapshot;
class Text;
}  // namespace engine

namespace content {

class LevelEditor : public engine::Component {
public:
    static constexpr int kVisibleRows = 15;
    static constexpr int kMeasureSeeds = 50;
    static constexpr int kScrollStep = 5;

    // The file the next editor scene opens (and saves to); empty: a new level in the data folder.
    static void setFile(std::filesystem::path file) { nextFile_() = std::move(file); }
    static const std::filesystem::path& nextFile() { return nextFile_(); }
    // The folder of the player's levels, inside the data folder.
    static std::filesystem::path levelsFolder(const std::filesystem::path& dataDir);
    // The first free "level-N.txt" there.
    static std::filesystem::path newLevelFile(const std::filesystem::path& dataDir);
    // Where the automated player is; the game binary sets it from its own path.
    static void setAutoplay(std::filesystem::path binary) { autoplay_() = std::move(binary); }
    // The level number a level from the editor plays under (no map level, no tutorial page).
    static constexpr int kPlayLevel = LevelMeasure::kLevelNumber;

    // Cells and palette shown on screen: set by the scene builder.
    struct CellView {
        engine::Handle<engine::Image> ball, layer1, layer2, behind, frame, cursor;
    };
    std::vector<CellView> cells;                   // kVisibleRows x 11, row by row
    std::vector<CellView> paletteViews;            // one per code
    std::vector<engine::Handle<engine::Image>> paletteFrames;  // one per code: shows on the selected
    std::vector<engine::Handle<engine::Image>> powerupFrames;  // FIRE, GROW, WATER, TRIPLE
    engine::Handle<engine::Text> title, goalText, movesText, coloursText, status, rowsText;
    std::array<engine::Handle<engine::Text>, 3> starTexts;

    const LevelFile& level() const { return level_; }
    const std::filesystem::path& file() const { return file_; }
    int selected() const { return selected_; }
    int scroll() const { return scroll_; }
    int cursorRow() const { return cursorRow_; }
    int cursorCol() const { return cursorCol_; }
    bool dirty() const { return dirty_; }
    const std::string& message() const { return message_; }
    const LevelMeasure* measurement() const { return measure_.get(); }

    // Opens `file` (a missing file is a new level that will be saved there).
    void open(const std::filesystem::path& file);
    void select(int code);
    // Paints the visible cell (row on screen, column) with the selected code.
    void paintVisible(int screenRow, int col);
    void paint(int row, int col, int code);
    void scrollBy(int rows);
    void moveCursor(int rows, int cols);
    void cycleGoal();
    void addMoves(int amount);
    void addColours(int amount);
    void addStars(int which, int amount);
    void togglePowerup(int which);
    bool save();
    void play();
    void measure();
    void back();

    // The snapshot's `editor` field while the editor scene runs.
    static void addSnapshotField(engine::Snapshot& snapshot);
    // The editor of the scene, or nullptr.
    static LevelEditor* Instance() { return engine::registered<LevelEditor>(); }

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void handleKeys();
    void refresh();
    void refreshCells();
    void drawPalette();
    void refreshMeasure();
    void say(std::string text) { message_ = std::move(text); }
    void changed() { dirty_ = true; }

    // The file the next editor opens and the automated player, kept for the run in the engine's
    // registry.
    static std::filesystem::path& nextFile_();
    static std::filesystem::path& autoplay_();

    LevelFile level_;
    std::filesystem::path file_;
    int selected_ = 1;
    int scroll_ = 0;
    int cursorRow_ = 0, cursorCol_ = 0;
    bool dirty_ = false;
    bool measureReported_ = true;
    std::string message_;
    std::unique_ptr<LevelMeasure> measure_;
};

}  // namespace content
