/*
 * Builds the playing field and answers questions about it. At start the level is read, the cells
 * are laid out, balls are created at the cells' positions, and only then are neighbours connected
 * and cells told which ball they hold; each step relies on the one before. The flat cell list is
 * the shared state: its order encodes row and column, and the lookups, neighbour searches and
 * collider switches work on it. Outside round levels, a coroutine started early but delayed
 * scrolls the finished field into place.
 */
#include "field/creatorBall.h"

#include <algorithm>
#include <string>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/SpriteRenderer.h"
#include "field/Ball.h"
#include "field/ColorManager.h"
#include "field/bouncer.h"
#include "field/ItemKind.h"
#include "field/LevelData.h"
#include "field/LockLevelRounded.h"
#include "field/Square.h"
#include "field/mainscript.h"
#include "util/GameFlow.h"
#include "player/LevelEditorBase.h"

namespace field {

namespace {

constexpr int kBallLayer = 9;

// The plain cell: a trigger box on the cell layer, switched off until a flying ball may land.
engine::GameObject* defaultCell(engine::World& world) {
    engine::GameObject* o = world.createObject("Square");
    o->setLayer(Ball::kMeshLayer);
    auto* box = o->addComponent<engine::BoxCollider>(engine::Vec2{1, 1});
    box->setTrigger(true);
    o->addComponent<Square>();
    return o;
}

// Without a level editor object the table is a static empty one, so the returned reference stays
// valid and lookups simply find no kind.
const std::vector<ItemKind>& itemTable() {
    static const std::vector<ItemKind> empty;
    return player::LevelEditorBase::THIS() ? player::LevelEditorBase::THIS()->items : empty;
}

template <class Map>
ItemColor drawFrom(const Map& palette) {
    // An empty palette gives back `random`, meaning no colour could be chosen.
    if (palette.empty()) return ItemColor::random;
    const int key = engine::engine().random().range(0, static_cast<int>(palette.size()));
    // The draw assumes keys counted from 0. A missing key falls back to the first entry: with keys
    // 0, 1 and 3, a draw of 2 yields the colour under 0.
    auto it = palette.find(key);
    return it != palette.end() ? it->second : palette.begin()->second;
}

}  // namespace

engine::Vec3 creatorBall::cellOffset(int row, int col) {
    // Cell (3, 2) gets x = 0.67 * 2 + 0.33 = 1.67 and y = -0.58 * 3 = -1.74.
    const float o = (row % 2 != 0) ? kOddRowOffset : 0.0f;
    return {kSpacingX * static_cast<float>(col) + o, -kSpacingY * static_cast<float>(row), 0};
}

void creatorBall::awake() {
    // Only empty templates are filled, so those the scene has set are kept.
    if (!cellTemplate) cellTemplate = defaultCell;
    if (!ball_hd) ball_hd = Ball::makeDefault;
}

// A duplicate builder never made an entry, so destroying it leaves the registered one alone.
void creatorBall::onDestroy() { instanceEntry_.reset(); }

creatorBall* creatorBall::Instance() { return engine::registered<creatorBall>(); }

void creatorBall::start() {
    // One builder per scene.
    if (Instance() && Instance() != this) {
        // The duplicate leaves before registering or building, so the first builder stays the
        // registered one and no second grid appears.
        world().destroy(&gameObject());
        return;
    }
    instanceEntry_.emplace(world().engine().registry(), this);
    isInstance_ = true;
    // Templates and the ball container.
    ball = ball_hd;
    Meshes = world().find("-Ball");
    // Registration, templates and the container are ready by now, so a grid laid out by hand can
    // still use the other methods.
    if (!buildOnStart) return;

    // The full read of the level; the callback hands over the grid size.
    levelLoaded = LevelData::LoadLevel([this](int maxrows, int maxcols) {
        maxRows = maxrows;
        maxCols = maxcols;
    });
    if (!levelLoaded) {
        showLoadFailure();
        return;
    }

    // By goal kind: scroll into place, or set up the rotating round field.
    if (LevelData::GetTarget() == TargetType::Round) {
        if (engine::GameObject* top = world().find("TopBorder")) {
            top->setParent(nullptr);
            if (auto* sprite = top->getComponent<engine::SpriteRenderer>()) sprite->setVisible(false);
        }
        // Cells are placed in this object's local space and balls copy the cells' world positions,
        // so the lift comes before both are created.
        if (engine::GameObject* meshes = world().find("-Meshes")) meshes->translate({0, 3, 0});
        LockLevelRounded::AttachTo(world());
        util::GameFlow::tell(util::StateEvent::FieldBuilt);
    } else {
        // The coroutine begins with a 0.1 s wait, so the cells and balls made further down in this
        // call exist when it measures them.
        startCoroutine(MoveUpDownCor());
    }

    // Cells, then balls.
    createMesh();
    // Needs the cells from createMesh(): a code whose cell can't be found creates nothing.
    LoadMap(LevelData::Settings().codes);

    // Neighbours of the new balls.
    if (mainscript* ms = mainscript::Instance()) ms->connectNearBallsGlobal();

    // The cells learn their balls.
    startCoroutine(bindCells());
}

void creatorBall::showLoadFailure() {
    engine::Log::warning("the level could not be loaded: the field stays empty");
    // Canvas and panel are both optional; without them the log line is the only sign of the
    // failure.
    if (engine::GameObject* canvas = world().find("Canvas"))
        if (engine::GameObject* panel = canvas->findChild("LevelLoadFailed")) panel->setActive(true);
}

// Cells and balls are separate objects, so they are matched by position: each tagged cell looks
// for balls overlapping a circle of radius 0.2 at its centre, and takesByContact() decides whether
// the cell accepts the one found.
engine::Task creatorBall::bindCells() {
    const engine::LayerMask balls = engine::layerBit(kBallLayer);
    for (engine::GameObject* cell : world().findAllWithTag("Mesh")) {
        auto* sq = cell->getComponent<Square>();
        if (!sq) continue;
        for (engine::Collider* c : world().engine().physics().overlapCircleAll(cell->position().xy(), 0.2f, balls))
            if (Ball* b = c->gameObject().getComponent<Ball>(); b && sq->takesByContact(*b)) sq->setBusy(b);
    }
    co_await engine::seconds(0.5f);
}

// `local` tells whether `position` is relative to "-Meshes" or in world space. Callers must create
// cells row by row and left to right, because the cell is appended to `squares` and later found by
// its index alone.
Square* creatorBall::makeCell(int row, int col, engine::Vec3 position, bool local) {
    engine::GameObject* meshes = world().find("-Meshes");
    engine::GameObject* o = cellTemplate(world());
    o->setLocalScale(cellScale);
    if (local) {
        o->setParent(meshes, false);
        o->setLocalPosition(position);
    } else {
        o->setParent(meshes, true);
        o->setPosition(position);
    }
    o->setTag("Mesh");
    o->setName(o->name() + std::to_string(++meshCount_));
    auto* sq = o->getComponent<Square>();
    sq->thisName = o->name();
    // The row's shift is stored in the cell; around1() and the ball's row drop read it to tell
    // shifted rows from straight ones.
    sq->offset = (row % 2 != 0) ? offsetStep : 0.0f;
    sq->row = row;
    sq->col = col;
    // A template that has already set its collider keeps it.
    if (!sq->boxCollider) sq->boxCollider = o->getComponent<engine::BoxCollider>();
    squares.push_back(sq);
    return sq;
}

// Lays out 71 rows of 11, 781 cells in all, and leaves `lastRow` at 70. Name numbers continue from
// the cells already tagged in the scene.
void creatorBall::createMesh() {
    meshCount_ = static_cast<int>(world().findAllWithTag("Mesh").size());
    const engine::Vec3 origin = gameObject().position();
    for (int r = 0; r < kStartRows; ++r) {
        for (int c = 0; c < columns; ++c) makeCell(r, c, origin + cellOffset(r, c), true);
        lastRow = r;
    }
    // Runs last, since it goes through the finished cell list.
    OffGridColliders();
}

// Appends exactly one row under the last, so the index rule of `squares` holds: after the start
// layout it is row 71, an odd and therefore shifted one. The colliders stay as the template made
// them.
void creatorBall::AddMesh() {
    const int r = lastRow + 1;
    const engine::Vec3 origin = gameObject().position();
    for (int c = 0; c < columns; ++c) makeCell(r, c, origin + cellOffset(r, c), false);
    lastRow = r;
}

void creatorBall::LoadMap(std::vector<int> pMap) {
    map = std::move(pMap);
    // While the level's balls are made, the count of balls tagged "Ball" that names each one is
    // kept here instead of being counted anew for every ball.
    batchBallCount_ = static_cast<int>(world().findAllWithTag("Ball").size());
    // The destructor sets the count back to -1 on every way out, including the early return for a
    // short map. Otherwise later single balls would go on using the batch count.
    struct EndBatch {
        int& count;
        ~EndBatch() { count = -1; }
    } endBatch{batchBallCount_};
    const auto& table = itemTable();
    const bool round = LevelData::GetTarget() == TargetType::Round;
    const bool top = LevelData::GetTarget() == TargetType::Top;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::size_t index = static_cast<std::size_t>(c + r * columns);
            // A map may hold fewer than 70 * 11 codes; reading ends at the first missing one.
            if (index >= map.size()) return;
            const int v = map[index];
            // Codes index the item table. Zero means no ball, and a negative code or one past the
            // table's end is passed over.
            if (v > 0 && static_cast<std::size_t>(v) < table.size()) {
                const ItemKind& kind = table[static_cast<std::size_t>(v)];
                // A round field sits six rows lower in the grid. The shift is even, so odd rows
                // stay odd and the pattern keeps its stagger: map row 3 lands in cell row 9. Map
                // rows above 64 would pass the last cell row and are skipped.
                Square* cell = GetSquareUnclamped(round ? r + 6 : r, c);
                if (!cell) continue;
                createBall(cell->gameObject().position(), kind.color, false, r, &kind);
            } else if (v == 0 && top && r == 0) {
                if (Square* cell = GetSquareUnclamped(0, c))
                    world().instantiate("Prefabs/TargetStar", cell->gameObject().position(), 0);
            }
        }
    }
}

// Settles the colour first, then the kind, then dresses the object. Returns nullptr when no kind
// fits or the template has no Ball, so callers must check before using the result.
Ball* creatorBall::createBall(engine::Vec3 vec, ItemColor color, bool newball, int row, const ItemKind* itemKind) {
    // A random colour comes from the level palette; a launcher ball takes one of the colours
    // still on the field when there are any.
    if (color == ItemColor::random && !newball) color = drawFrom(LevelData::colorsDict());
    // A launcher ball ignores the colour passed in.
    if (newball) color = !mainscript::colorsDict().empty() ? drawFrom(mainscript::colorsDict()) : drawFrom(LevelData::colorsDict());

    // The object, under "-Ball".
    engine::GameObject* o = ball(world());
    // Only x and y come from the caller; the template's own depth is kept.
    const float z = o->position().z;
    o->setParent(Meshes.get(), true);
    o->setPosition({vec.x, vec.y, z});

    // A plain kind of that colour when none (or a random plain one) is given.
    if (!itemKind || (itemKind->itemType == ItemTypes::Simple && itemKind->color == ItemColor::random))
        itemKind = GetItemKindByColor(color);
    auto* b = o->getComponent<Ball>();
    // Every ball moves through the launcher and down the rows, and can be recoloured.
    if (!o->getComponent<bouncer>()) o->addComponent<bouncer>();
    if (!o->getComponent<ColorManager>()) o->addComponent<ColorManager>();
    if (!itemKind || !b) {
        engine::Log::warning("no plain ball kind of colour " + std::to_string(static_cast<int>(color)) +
                             ": the ball cannot be created");
        // The object already sits under "-Ball" at this point, so it has to be removed and not
        // merely abandoned.
        world().destroy(o);
        return nullptr;
    }

    // Kind, power-up, centre-ball tag; the kind's setter attaches the decoration.
    b->setItemKind(itemKind);
    if (itemKind->itemType == ItemTypes::Extra) {
        // The power-up's own effects (SetPower) come with the power-up balls; the ball already
        // carries the kind's power-up.
        b->powerUp = itemKind->powerUp;
    }
    if (itemKind->itemType == ItemTypes::Rotation) o->setTag("centerball");
    // Comes second so that a tag named by the kind replaces "centerball".
    if (!itemKind->tag.empty()) o->setTag(itemKind->tag);

    // A numbered name, then the ball sets itself up.
    const std::size_t tagged = batchBallCount_ >= 0 ? static_cast<std::size_t>(++batchBallCount_)
                                                    : world().findAllWithTag("Ball").size();
    // During a batch the number rises by one per ball: with 4 tagged balls at the start, the first
    // new one gets 5.
    o->setName(o->name() + std::to_string(tagged));
    // Comes last, when kind, power-up, tag and name are all in place.
    b->SetupBall(newball, row, itemKind);
    return b;
}

// The colour is passed as `random`, so each ball draws its own from the level palette. Positions
// are computed from the builder, not looked up in the cells.
void creatorBall::createRow(int j) {
    const engine::Vec3 origin = gameObject().position();
    for (int c = 0; c < columns; ++c) createBall(origin + cellOffset(j, c), ItemColor::random, false, 1, nullptr);
}

Square* creatorBall::GetSquareUnclamped(int row, int col) const {
    // The column test is needed because the index alone can't tell rows apart: (2, 11) would give
    // 33, the first cell of row 3.
    if (row < 0 || col < 0 || col >= columns) return nullptr;
    const std::size_t i = static_cast<std::size_t>(row * columns + col);
    return i < squares.size() ? squares[i] : nullptr;
}

// Coordinates outside the level are pulled to its nearest edge, so (-1, 4) answers with cell (0,
// 4). The inner max keeps the clamp's bounds in order when the level has no rows or columns.
Square* creatorBall::GetSquare(int row, int col) const {
    row = std::clamp(row, 0, std::max(maxRows - 1, 0));
    col = std::clamp(col, 0, std::max(maxCols - 1, 0));
    return GetSquareUnclamped(row, col);
}

// Lists the cell itself and its direct neighbours within the level. For cell (2, 3) that is (1,
// 2), (1, 3), (2, 2), (2, 3), (2, 4), (3, 2) and (3, 3).
std::vector<Square*> creatorBall::around1(const Square* sq) const {
    std::vector<Square*> out;
    for (int r = sq->row - 1; r <= sq->row + 1; ++r) {
        const Square* first = GetSquare(r, 0);
        int from = sq->col - 1, to = sq->col + 1;
        // In a row with a different shift only two cells touch this one: columns col - 1 and col
        // for an unshifted cell, col and col + 1 for a shifted one.
        if (!first || first->offset != sq->offset) {
            if (sq->offset == 0) to = sq->col;
            else from = sq->col;
        }
        // GetSquare() above clamps the row, so rows outside the level have to be dropped here or
        // they would add cells that don't exist.
        if (r < 0 || r >= maxRows) continue;
        for (int c = from; c <= to; ++c)
            if (c >= 0 && c < maxCols)
                if (Square* s = GetSquareUnclamped(r, c)) out.push_back(s);
    }
    return out;
}

// Each pass after the first adds the neighbours of everything found so far. New cells are compared
// only with the list as it stood before the pass, so one reached from two sides can appear more
// than once.
std::vector<Square*> creatorBall::GetSquaresAround(Square* sq, int radius) const {
    if (!sq) return {};
    std::vector<Square*> result = around1(sq);
    for (int i = 1; i < radius; ++i) {
        const std::vector<Square*> copy = result;
        for (const Square* s : copy)
            for (Square* n : around1(s))
                if (std::find(copy.begin(), copy.end(), n) == copy.end()) result.push_back(n);
    }
    return result;
}

// `section` is the far corner, not a size, and either axis may run backwards: origin (4, 2) with
// section (2, 3) visits columns 4, 3, 2 in rows 2 and 3. Each position gives one entry, which is
// null if the grid has no such cell.
std::vector<Square*> creatorBall::GetSquares(engine::Vec2 section, engine::Vec2 origin, bool withEmpty) const {
    section.x = std::clamp(section.x, 0.0f, static_cast<float>(maxCols));
    section.y = std::clamp(section.y, 0.0f, static_cast<float>(maxRows));
    const GetSquaresParameters rowsWalk(static_cast<int>(origin.y), static_cast<int>(section.y));
    const GetSquaresParameters colsWalk(static_cast<int>(origin.x), static_cast<int>(section.x));
    std::vector<Square*> out;
    for (int r = rowsWalk.start; rowsWalk.GetEnd(r, rowsWalk.max); r += rowsWalk.step) {
        for (int c = colsWalk.start; colsWalk.GetEnd(c, colsWalk.max); c += colsWalk.step) {
            Square* sq = GetSquare(r, c);
            // Unless empty cells are wanted, an empty one is replaced by its left neighbour when
            // that holds a ball; otherwise the empty cell itself is listed.
            if (sq && !sq->Busy() && !withEmpty) {
                Square* taken = nullptr;
                for (Square* candidate : {GetSquare(r, c - 1), GetSquare(r, c)})
                    if (candidate && candidate->Busy()) {
                        taken = candidate;
                        break;
                    }
                sq = taken ? taken : GetSquare(r, c);
            }
            out.push_back(sq);
        }
    }
    return out;
}

void creatorBall::EnableGridCollidersAroundSquare(Square* sq) {
    for (Square* s : GetSquaresAround(sq, 1))
        if (auto* box = s->boxCollider.get()) box->setEnabled(true);
}

void creatorBall::EnableGridColliders() {
    for (Square* s : squares)
        if (auto* box = s->boxCollider.get()) box->setEnabled(true);
}

void creatorBall::OffGridColliders() {
    const bool round = LevelData::GetTarget() == TargetType::Round;
    for (Square* s : squares) {
        auto* box = s->boxCollider.get();
        if (!box || !box->enabled()) continue;
        // The top row keeps its colliders on, and so does every cell of a round field.
        if (round || s->row == 0) continue;
        box->setEnabled(false);
    }
}

ItemColor creatorBall::GetRandomColor() const { return drawFrom(LevelData::colorsDict()); }

// The first plain kind in table order wins. The pointer leads into the item table itself, so it
// must not outlive that table's contents.
const ItemKind* creatorBall::GetItemKindByColor(ItemColor color) const {
    for (const ItemKind& k : itemTable())
        if (k.color == color && k.itemType == ItemTypes::Simple) return &k;
    return nullptr;
}

// Returns at once; the scroll runs over the following frames, with `levelMoving` set while it is
// under way.
void creatorBall::MoveLevelDown() { startCoroutine(MoveUpDownCor()); }

engine::Task creatorBall::MoveUpDownCor() {
    // A moment for the field to settle, then hold the launcher while the field moves.
    co_await engine::seconds(0.1f);
    levelMoving = true;
    if (mainscript* ms = mainscript::Instance()) ms->BlockGame(ItemColor::random);
    // A round field stays where it is and only turns: moved to keep its lowest ball in reach, the
    // turning wheel would be pushed behind the top bar and through the side walls.
    if (LevelData::GetTarget() == TargetType::Round) {
        levelMoving = false;
        co_return;
    }

    // Heights that count.
    // Held by handle: the field can go while the scroll waits for the next frame.
    const engine::Handle<engine::GameObject> meshes = world().find("-Meshes");
    // Looked up anew on each call because the height is compared again during the scroll. A
    // missing border reads as height 0, which counts as low.
    auto topBorderY = [] {
        mainscript* ms = mainscript::Instance();
        engine::GameObject* top = ms ? ms->TopBorder.get() : nullptr;
        return top ? top->position().y : 0.0f;
    };
    bool counted = false, newRow = false;
    float lowest = 0;
    if (engine::GameObject* container = Meshes.get()) {
        for (engine::GameObject* child : container->children()) {
            if (auto* b = child->getComponent<Ball>(); b && b->Destroyed()) continue;
            const float y = child->position().y;
            bool counts = false;
            // With the border above 5, every ball counts, whichever branch it takes. With a lower
            // border only balls under -0.3 do, so a field whose balls all sit higher is left where
            // it is.
            if (y > -1.3f && topBorderY() > kTopBorderHigh) {
                counts = true;
            } else if (y < -0.3f) {
                counts = true;
                // Only this branch asks for another cell row. Under a high border, a ball at -1.0
                // counts without one, while a ball at -2.0 needs it.
                newRow = true;
            }
            if (!counts) continue;
            lowest = counted ? std::min(lowest, y) : y;
            counted = true;
        }
    }

    // Bring the lowest ball to y 0.2 in about 1.5 s.
    if (counted && meshes) {
        // At most one row is added per scroll, before the field starts moving.
        if (newRow) AddMesh();
        const engine::Vec3 start = meshes->position();
        // The shift is 0.2 minus the lowest height: a lowest ball at -2.0 moves the field up by
        // 2.2, one at 1.0 moves it down by 0.8.
        const engine::Vec3 target = start + engine::Vec3{0, 1.5f - 1.3f - lowest, 0};
        const bool down = target.y < start.y;
        const float startTime = world().engine().time();
        float d = 0.5f;
        for (int frame = 0; meshes && !meshes->isDestroyed(); ++frame) {
            // A downward scroll ends early once the border has sunk to 6. The frame test lets the
            // first step happen before the height is checked.
            if (down && frame > 0 && topBorderY() <= kTopBorderStop) break;
            // The divisor grows with time, so the motion starts fast and slows down: after 0.75 s
            // it is about 1.0 and the fraction 0.75; at 1.5 s it is about 1.5 and the move is
            // complete.
            d += world().engine().deltaTime() / 1.5f;
            const float fraction = std::min((world().engine().time() - startTime) / d, 1.0f);
            meshes->setPosition(engine::lerp(start, target, fraction));
            if (fraction >= 1) break;
            co_await engine::endOfFrame();
        }
    }

    // The first scroll opens the level.
    levelMoving = false;
    // Also reached when no ball counted and nothing moved, so the game flow still hears that the
    // field is in place.
    util::GameFlow::tell(util::StateEvent::FieldInPlace);
}

}  // namespace field
