/*
 * Builds two screens out of engine objects: the level editor and the list of the player's own
 * level files. For the editor, one LevelEditor component sits on the canvas object; the builders
 * create the widgets, leave it pointers to the texts and images that change, and wire the buttons
 * to its methods. Cells, tools and lamps are appended to its vectors in loop order, so a position
 * in a vector identifies the widget. The list has no such component: its buttons name a file
 * through the static LevelEditor::setFile and then load a scene.
 */
#include "content/EditorScene.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/LevelEditor.h"
#include "content/LevelFile.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Snapshot.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "engine/World.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::World;
namespace fs = std::filesystem;

namespace {

const Color kBackdrop = Color::rgba(40, 26, 70);
const Color kPanel = Color::rgba(70, 48, 110);
const Color kInk = Color::rgba(255, 246, 230);

// Reference layout (1080 x 1920): the grid's cells and the palette's tools.
constexpr float kCellPitch = 90, kRowPitch = 77, kBallSize = 84;
// Positions count from the bottom left with y growing upward, so kGridTop is the grid's upper edge
// and lower rows have a smaller y.
constexpr float kGridLeft = 22, kGridTop = 1690;
// Fourteen tools fill a row: the last starts at 22 + 13 * 74 = 984 and ends at 1050, inside the
// width of 1080.
constexpr float kToolPitch = 74, kToolSize = 66;

// Places a rectangle by its bottom left corner, measured from that of its parent. Note that
// anchored takes the size before the position, the reverse of this function.
engine::UiRect* box(World& world, const std::string& name, GameObject* parent, Vec2 bottomLeft, Vec2 size) {
    engine::UiRect* r = engine::UiRect::create(world, name, parent);
    r->anchored({0, 0}, size, bottomLeft);
    return r;
}

// The text starts out empty; either the caller sets it at once or the editor keeps the pointer and
// fills it in.
engine::Text* label(World& world, const std::string& name, GameObject* parent, Vec2 at, Vec2 size, float font,
                    engine::TextAlign align = engine::TextAlign::Center) {
    auto* t = box(world, name, parent, at, size)->gameObject().addComponent<engine::Text>("", font, kInk);
    t->setBold(true);
    t->setAlignment(align);
    return t;
}

// A flat button with a caption, named for the scripted driver's `click`.
template <class F>
engine::Button* button(World& world, const std::string& name, GameObject* parent, Vec2 at, Vec2 size,
                       const std::string& caption, const engine::Tracked* owner, F onClick, float font = 40) {
    engine::UiRect* r = box(world, name, parent, at, size);
    r->gameObject().addComponent<engine::Image>("button_green");
    auto* t = engine::UiRect::create(world, "Text", &r->gameObject())->stretch().gameObject().addComponent<engine::Text>(caption, font, engine::kWhite);
    t->setBold(true);
    t->setEffect(engine::Text::Effect::Outline, Color::rgba(20, 70, 30, 230), 2);
    auto* b = r->gameObject().addComponent<engine::Button>();
    // The listener is registered together with an owner: the editor for its own buttons, whose
    // callbacks hold a raw pointer to it, and the canvas for the level list.
    b->onClick.addListener(onClick, owner);
    return b;
}

// A picture laid over its parent. It is no raycast target, so a stack of layers does not take the
// pointer from the button it decorates. A negative inset makes it reach past the parent's edges.
engine::Image* layer(World& world, const std::string& name, GameObject* parent, float inset = 0) {
    auto* image = engine::UiRect::create(world, name, parent)->stretch(inset).gameObject().addComponent<engine::Image>("");
    image->setPreserveAspect(true);
    image->setRaycastTarget(false);
    return image;
}

void buildTopBar(World& world, GameObject* c, LevelEditor* editor) {
    // The panel is created before what stands on it, since later siblings are drawn on top. The
    // other builders keep the same order.
    box(world, "TopBar", c, {0, 1700}, {1080, 220})->gameObject().addComponent<engine::Image>("", kPanel);
    editor->title = label(world, "EditorTitle", c, {30, 1830}, {1020, 70}, 46, engine::TextAlign::Left);
    // Four buttons 250 wide at a step of 265 leave gaps of 15 and end at 1065.
    const float w = 250, h = 96, y = 1718;
    button(world, "EditorBack", c, {20, y}, {w, h}, "Map", editor, [editor] { editor->back(); });
    button(world, "EditorSave", c, {285, y}, {w, h}, "Save", editor, [editor] { editor->save(); });
    button(world, "EditorPlay", c, {550, y}, {w, h}, "Play", editor, [editor] { editor->play(); });
    button(world, "EditorMeasure", c, {815, y}, {w, h}, "Measure", editor, [editor] { editor->measure(); });
}

void buildGrid(World& world, GameObject* c, LevelEditor* editor) {
    // The box's bottom edge lies the height of all visible rows below kGridTop, and the cells are
    // placed relative to this box, not to the canvas.
    GameObject* grid = &box(world, "Grid", c, {0, kGridTop - LevelEditor::kVisibleRows * kRowPitch}, {1080, LevelEditor::kVisibleRows * kRowPitch})->gameObject();
    for (int r = 0; r < LevelEditor::kVisibleRows; ++r)
        for (int col = 0; col < LevelFile::kColumns; ++col) {
            // Odd rows are shifted by half a pitch, so the balls sit in a honeycomb: row 1, column
            // 2 starts at 22 + 180 + 45 = 247.
            const float x = kGridLeft + col * kCellPitch + (r % 2 ? kCellPitch / 2 : 0);
            // Row 0 is the top one, so the row number is counted back from the last. A ball is 84
            // high in a row of 77; moving it down by 3.5 spreads the overlap evenly above and
            // below.
            const float y = (LevelEditor::kVisibleRows - 1 - r) * kRowPitch - (kBallSize - kRowPitch) / 2;
            engine::UiRect* cell = box(world, "Cell_" + std::to_string(r) + "_" + std::to_string(col), grid, {x, y}, {kBallSize, kBallSize});
            LevelEditor::CellView view;
            view.frame = cell->gameObject().addComponent<engine::Image>("ripple_ring", Color::rgba(255, 255, 255, 40));
            // The order of creation is the drawing order: what lies behind the ball first, then
            // the ball, its two layers, and the cursor on top.
            view.behind = layer(world, "Behind", &cell->gameObject(), -6);
            view.ball = layer(world, "Ball", &cell->gameObject(), 4);
            view.layer1 = layer(world, "Layer1", &cell->gameObject(), 4);
            view.layer2 = layer(world, "Layer2", &cell->gameObject(), 4);
            view.cursor = layer(world, "Cursor", &cell->gameObject(), -6);
            view.cursor->setArt("ripple_ring");
            view.cursor->setColor(Color::rgba(255, 225, 60));
            auto* b = cell->gameObject().addComponent<engine::Button>();
            b->setPlaysClickSound(false);
            // r counts rows on the screen, not rows of the level, since the view can be scrolled.
            b->onClick.addListener([editor, r, col] { editor->paintVisible(r, col); }, editor);
            // Appended row by row, so a cell's index is r * LevelFile::kColumns + col; the loops
            // must keep this order.
            editor->cells.push_back(view);
        }
}

void buildPalette(World& world, GameObject* c, LevelEditor* editor) {
    box(world, "PalettePanel", c, {0, 250}, {1080, 260})->gameObject().addComponent<engine::Image>("", kPanel);
    editor->status = label(world, "EditorStatus", c, {20, 440}, {1040, 60}, 32, engine::TextAlign::Left);
    for (int code = 0; code < LevelFile::kCodes; ++code) {
        // The code alone fixes the place: code 15 falls in row 1, column 1, at x = 22 + 74 = 96
        // and y = 345 - 88 = 257.
        const int row = code / 14, col = code % 14;
        engine::UiRect* tool = box(world, "Tool_" + std::to_string(code), c,
                                   {22 + col * kToolPitch, 345 - row * 88.0f}, {kToolSize, kToolSize});
        auto* frame = layer(world, "Selected", &tool->gameObject(), -8);
        frame->setArt("");
        frame->setColor(Color::rgba(255, 220, 60));
        // Index equals code, here and in paletteViews below, because each pass of the loop adds
        // exactly one entry to both.
        editor->paletteFrames.push_back(frame);
        auto* back = layer(world, "Slot", &tool->gameObject());
        back->setColor(Color::rgba(30, 20, 50));
        // Only the four picture layers are filled in for a tool; frame and cursor are left unset,
        // unlike in the grid's views.
        LevelEditor::CellView view;
        view.behind = layer(world, "Behind", &tool->gameObject(), -4);
        view.ball = layer(world, "Ball", &tool->gameObject(), 2);
        view.layer1 = layer(world, "Layer1", &tool->gameObject(), 2);
        view.layer2 = layer(world, "Layer2", &tool->gameObject(), 2);
        tool->gameObject().addComponent<engine::Button>()->onClick.addListener([editor, code] { editor->select(code); }, editor);
        editor->paletteViews.push_back(view);
    }
}

// Lays out three rows from top to bottom, reusing y for each. The buttons pass only a step or an
// index, so the builder holds none of the limits on the values.
void buildSettings(World& world, GameObject* c, LevelEditor* editor) {
    box(world, "SettingsPanel", c, {0, 0}, {1080, 250})->gameObject().addComponent<engine::Image>("", Color::rgba(56, 38, 92));
    const float h = 64;
    // Goal, moves, colours.
    float y = 170;
    button(world, "EditorGoal", c, {20, y}, {110, h}, "Goal", editor, [editor] { editor->cycleGoal(); }, 32);
    editor->goalText = label(world, "GoalText", c, {135, y}, {270, h}, 34);
    button(world, "MovesMinus", c, {410, y}, {70, h}, "-", editor, [editor] { editor->addMoves(-1); });
    editor->movesText = label(world, "MovesText", c, {480, y}, {170, h}, 34);
    button(world, "MovesPlus", c, {650, y}, {70, h}, "+", editor, [editor] { editor->addMoves(1); });
    button(world, "ColoursMinus", c, {740, y}, {70, h}, "-", editor, [editor] { editor->addColours(-1); });
    editor->coloursText = label(world, "ColoursText", c, {810, y}, {180, h}, 34);
    button(world, "ColoursPlus", c, {990, y}, {70, h}, "+", editor, [editor] { editor->addColours(1); });
    // Star marks, 50 points a step.
    y = 95;
    label(world, "StarsLabel", c, {20, y}, {120, h}, 34)->setText("Stars");
    for (int i = 0; i < 3; ++i) {
        // Each group takes 70 + 150 + 70 = 290 of a step of 310, so the groups start at 140, 450
        // and 760 and the last ends at 1050.
        const float x = 140 + i * 310.0f;
        const std::string n = std::to_string(i + 1);
        button(world, "Star" + n + "Minus", c, {x, y}, {70, h}, "-", editor, [editor, i] { editor->addStars(i, -50); });
        // Widget names count the stars from 1, while the array and addStars count from 0.
        editor->starTexts[static_cast<std::size_t>(i)] = label(world, "Star" + n + "Text", c, {x + 70, y}, {150, h}, 34);
        button(world, "Star" + n + "Plus", c, {x + 220, y}, {70, h}, "+", editor, [editor, i] { editor->addStars(i, 50); });
    }
    // Power-up lamps offered, and the rows shown.
    y = 18;
    // The two arrays run in parallel, and the same index goes to togglePowerup and powerupFrames,
    // so a change of order must be made in all of them together.
    const char* names[] = {"PowerFire", "PowerGrow", "PowerWater", "PowerTriple"};
    const char* icons[] = {"powerup_fire", "powerup_grow", "powerup_water", "powerup_triple"};
    for (int i = 0; i < 4; ++i) {
        engine::UiRect* r = box(world, names[i], c, {20 + i * 120.0f, y}, {110, h});
        editor->powerupFrames.push_back(r->gameObject().addComponent<engine::Image>(""));
        layer(world, "Icon", &r->gameObject(), 4)->setArt(icons[i]);
        r->gameObject().addComponent<engine::Button>()->onClick.addListener([editor, i] { editor->togglePowerup(i); }, editor);
    }
    button(world, "EditorScrollUp", c, {520, y}, {110, h}, "Up", editor, [editor] { editor->scrollBy(-LevelEditor::kScrollStep); }, 32);
    editor->rowsText = label(world, "RowsText", c, {630, y}, {300, h}, 32);
    button(world, "EditorScrollDown", c, {930, y}, {130, h}, "Down", editor, [editor] { editor->scrollBy(LevelEditor::kScrollStep); }, 32);
}

std::vector<fs::path> myLevelFiles(const fs::path& dataDir) {
    std::vector<fs::path> files;
    std::error_code ec;
    // With an error code the iterator does not throw when the folder cannot be opened; it is then
    // at its end, and the list comes out empty.
    for (const fs::directory_entry& e : fs::directory_iterator(LevelEditor::levelsFolder(dataDir), ec))
        if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
    // Directory order is unspecified, so sorting gives the rows the same order each time the scene
    // is built.
    std::sort(files.begin(), files.end());
    return files;
}

// Plays a level file from the list under the editor's level number.
void playFile(World& world, const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    engine::Engine& eng = world.engine();
    // The level text, the level number and the file are all set before loadScene, so they are in
    // place when the game scene starts.
    eng.resources().overrideText("Levels/" + std::to_string(LevelEditor::kPlayLevel), text.str());
    eng.prefs().setInt("OpenLevel", LevelEditor::kPlayLevel);
    eng.prefs().flush();
    LevelEditor::setFile(file);
    world.loadScene("game");
}

}  // namespace

void buildEditorScene(World& world) {
    engine::Canvas* canvas = engine::Canvas::create(world, "Canvas");
    GameObject* c = &canvas->gameObject();
    engine::UiRect::create(world, "Backdrop", c)->stretch().gameObject().addComponent<engine::Image>("", kBackdrop)->setRaycastTarget(false);
    // The editor must exist before the builders run: they store widgets in it, and their callbacks
    // capture its pointer.
    auto* editor = c->addComponent<LevelEditor>();
    buildTopBar(world, c, editor);
    buildGrid(world, c, editor);
    buildPalette(world, c, editor);
    buildSettings(world, c, editor);
}

void buildMyLevelsScene(World& world) {
    engine::Canvas* canvas = engine::Canvas::create(world, "Canvas");
    GameObject* c = &canvas->gameObject();
    engine::UiRect::create(world, "Backdrop", c)->stretch().gameObject().addComponent<engine::Image>("", kBackdrop)->setRaycastTarget(false);
    label(world, "MyLevelsTitle", c, {40, 1760}, {1000, 110}, 70)->setText("My levels");
    const engine::Tracked* owner = canvas;
    World* w = &world;
    button(world, "MyLevelsBack", c, {40, 40}, {300, 110}, "Map", owner, [w] { w->loadScene("map"); }, 48);
    button(world, "NewLevel", c, {740, 40}, {300, 110}, "New", owner, [w] {
        // A new level opens the same way as an existing one: name the file first, then load the
        // editor scene.
        LevelEditor::setFile(LevelEditor::newLevelFile(w->engine().config().dataDir));
        w->loadScene(kEditorScene);
    }, 48);
    // The folder is read once, while the scene is built; a later change shows when the scene is
    // loaded again.
    const std::vector<fs::path> files = myLevelFiles(world.engine().config().dataDir);
    if (files.empty())
        label(world, "NoLevels", c, {40, 1500}, {1000, 200}, 44)->setText("No levels yet: make one with New.");
    // Twelve rows fit: the last has y = 1620 - 11 * 120 = 300, clear of the bottom buttons, which
    // end at 150. Files after the twelfth in sorted order get no row.
    for (std::size_t i = 0; i < files.size() && i < 12; ++i) {
        const float y = 1620 - static_cast<float>(i) * 120;
        // The callbacks copy this path, because the vector it comes from is gone by the time a
        // button is pressed.
        const fs::path file = files[i];
        const std::string n = std::to_string(i + 1);
        // The panel is 112 high in a step of 120, which leaves 8 between rows; starting 6 below y,
        // it surrounds the name and both buttons.
        box(world, "Row" + n, c, {30, y - 6}, {1020, 112})->gameObject().addComponent<engine::Image>("", kPanel);
        label(world, "Name" + n, c, {60, y}, {540, 100}, 44, engine::TextAlign::Left)->setText(file.stem().string());
        button(world, "PlayMine" + n, c, {600, y + 5}, {210, 90}, "Play", owner, [w, file] { playFile(*w, file); });
        button(world, "EditMine" + n, c, {830, y + 5}, {210, 90}, "Edit", owner, [w, file] {
            LevelEditor::setFile(file);
            w->loadScene(kEditorScene);
        });
    }
}

void addEditorSnapshotFields(engine::Snapshot& snapshot) { LevelEditor::addSnapshotField(snapshot); }

}  // namespace content
