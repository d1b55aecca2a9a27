/*
 * Builds a panel of teaching pages and leafs through those that belong to the level in play.
 * createPanel lays out the widgets on a hidden object and copies the page table into parallel
 * lists. The first activation looks up the level's pages and either shows the first or reports the
 * tutorial closed and hides the panel. From then on page_ and levelPages_ decide what the counter
 * and the buttons do, and Next and Previous move by calling ShowPage. Page numbers are zero-based
 * positions in gamePages(), shared by the lookup, the lists and the snapshot.
 */
#include "flow/Tutorial.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Snapshot.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "engine/World.h"
#include "field/mainscript.h"
#include "flow/GameEvent.h"

namespace flow {

// Collects positions in table order: level 1 gives 0 and 1, level 2 gives 2, level 7 gives none.
// The level > 0 test matters because a page with firstLevel 0 belongs to no level and would
// otherwise match level 0.
std::vector<int> Tutorial::pagesForLevel(int level) {
    std::vector<int> pages;
    const auto& all = gamePages();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].firstLevel == level && level > 0) pages.push_back(static_cast<int>(i));
    return pages;
}

std::optional<int> Tutorial::pageForLevel(int level) {
    const std::vector<int> pages = pagesForLevel(level);
    if (pages.empty()) return std::nullopt;
    return pages.front();
}

bool Tutorial::levelHasPages(int level) { return !pagesForLevel(level).empty(); }

// Instance() finds the panel through this entry, which lasts until onDestroy.
void Tutorial::awake() { instanceEntry_.emplace(world().engine().registry(), this); }

void Tutorial::onDestroy() { instanceEntry_.reset(); }

void Tutorial::onEnable() {
    // The lookup runs once in the panel's life. A later activation leaves page_ and the widgets as
    // they were, and sends no event.
    if (shownBefore_) return;
    shownBefore_ = true;
    // Without a mainscript the level counts as 0, which has no pages, so the panel closes straight
    // away.
    const int level = field::mainscript::Instance() ? field::mainscript::Instance()->currentLevel : 0;
    levelPages_.clear();
    // The numbers come from the game's table but index this panel's own lists, which are public
    // and may be shorter. Pages the panel cannot show are dropped here.
    for (int p : pagesForLevel(level))
        if (p < pageCount()) levelPages_.push_back(p);
    if (levelPages_.empty()) {
        // Nothing new before this level: play at once.
        util::GameFlow::tell(StateEvent::TutorialClosed);
        gameObject().setActive(false);
        return;
    }
    ShowPage(levelPages_.front());
}

// Also -1 before a page has been shown. Callers take -1 to mean that the whole set of pages is
// being leafed through.
int Tutorial::levelPageIndex() const {
    if (!page_) return -1;
    for (std::size_t i = 0; i < levelPages_.size(); ++i)
        if (levelPages_[i] == *page_) return static_cast<int>(i);
    return -1;
}

void Tutorial::ShowPage(int index) {
    // A number out of range leaves the present page as it is.
    if (index < 0 || index >= pageCount()) return;
    // Must be set before levelPageIndex() is called below, since that looks for page_ among the
    // level's pages.
    page_ = index;
    const auto i = static_cast<std::size_t>(index);
    if (label) label->setText(labels[i]);
    if (picture) picture->setArt(pictures[i]);
    // pageCount() is the smaller of the picture and label counts and ignores titles, so a missing
    // heading is possible and clears the text.
    if (title) title->setText(i < titles.size() ? titles[i] : std::string());
    // The level's own pages when it opened several, else every page of the game.
    const int at = levelPageIndex();
    // On level 1 the pages are 0 and 1, so page 1 has position 1 of 2 and the counter reads "2 /
    // 2". Page 5 is not among them, so it counts against all 17 and reads "6 / 17".
    const bool ownPages = at >= 0;
    const int position = ownPages ? at : index;
    const int count = ownPages ? static_cast<int>(levelPages_.size()) : pageCount();
    // A lone page needs no counter and no leafing: the text is emptied and both buttons below are
    // hidden.
    if (counter) counter->setText(count > 1 ? std::to_string(position + 1) + " / " + std::to_string(count) : std::string());
    if (previousButton) {
        previousButton->setInteractable(position > 0);
        previousButton->gameObject().setActive(count > 1);
    }
    if (nextButton) {
        // Position is zero-based, so the last page has position + 1 equal to count and the button
        // goes dead there.
        nextButton->setInteractable(position + 1 < count);
        nextButton->gameObject().setActive(count > 1);
    }
}

void Tutorial::Next() {
    if (!page_) return;
    const int at = levelPageIndex();
    // On one of the level's own pages the step stays inside levelPages_, and on the last of them
    // nothing happens. On other pages it moves through the full set, stopping at the final page.
    if (at >= 0) {
        if (at + 1 < static_cast<int>(levelPages_.size())) ShowPage(levelPages_[static_cast<std::size_t>(at + 1)]);
    } else if (*page_ + 1 < pageCount()) {
        ShowPage(*page_ + 1);
    }
}

void Tutorial::Previous() {
    if (!page_) return;
    const int at = levelPageIndex();
    // Mirrors Next: the first page of the level's list, or page 0 of the full set, is where it
    // stops.
    if (at >= 0) {
        if (at > 0) ShowPage(levelPages_[static_cast<std::size_t>(at - 1)]);
    } else if (*page_ > 0) {
        ShowPage(*page_ - 1);
    }
}

// Sends the same event as a level without pages does in onEnable, so listeners need not tell the
// two cases apart. page_ is kept, so page() still gives the last page shown.
void Tutorial::Close() {
    util::GameFlow::tell(StateEvent::TutorialClosed);
    gameObject().setActive(false);
}

// ---- the panel and its pages --------------------------------------------------------------------

const std::vector<Tutorial::Page>& Tutorial::gamePages() {
    // Each page opens before the level that first shows its topic; the map brings one new thing
    // at a time (tools/levelgen/campaign.py plans the same levels).
    static const std::vector<Page> pages{
        {"tutorial/aim", "Aim and shoot",
         "Touch the field and drag to aim: the dotted line shows where your ball will fly. Let go to shoot.", 1},
        {"tutorial/match", "Match three",
         "Land your ball next to balls of its colour: three or more pop! Pop the bubble to free the animal.", 1},
        {"tutorial/bounce", "Bounce off the walls",
         "Aim at a side wall and the ball bounces off it. Use the bounce to reach balls hidden behind others.", 2},
        {"tutorial/fall", "Drop whole groups",
         "Balls that no longer hang from the top fall away. Every falling ball scores, more in the pots!", 3},
        {"tutorial/swap", "Swap your ball",
         "Don't like the ball you hold? Tap the next ball beside the launcher to swap the two.", 4},
        {"tutorial/goals", "Clear the top",
         "Here no animal waits: clear the balls of the top row before your moves run out. "
         "Moves left when you win make the score grow.", 6},
        {"tutorial/lamps", "Light the fire lamp",
         "Every red ball you pop fills the fire lamp beside the launcher. Tap it when it glows: your "
         "next ball becomes a fire ball that burns every ball around the spot where it lands.", 8},
        {"ball_unbreakable", "Steel balls",
         "Steel balls never pop and a fire ball cannot burn them. Cut away the balls they hang from "
         "and they fall with the rest.", 11},
        {"ball_center", "Break through to the centre",
         "The field turns around its centre ball. Clear every ball around it to win.", 14},
        {"tutorial/grow", "The leaf lamp",
         "Green balls fill the leaf lamp. Where the leaf ball lands, a column of leaves grows up to "
         "the top and clears the balls in its way.", 17},
        {"ball_breakable_1", "Balls in ice",
         "Ice keeps a ball from matching. Land a ball beside it, or pop its neighbours, and the ice "
         "breaks open.", 21},
        {"tutorial/water", "The water lamp",
         "Blue balls fill the water lamp. The water ball floods the whole row where it lands and "
         "washes every ball of it away, steel too.", 25},
        {"tutorial/lightning", "Lightning balls",
         "Hit a lightning ball, or land beside it, and it clears its whole row in a flash.", 30},
        {"tutorial/triple", "Triple shot",
         "Yellow balls fill the triple lamp. Three balls fly at once, side by side. Each one burns a "
         "small patch where it lands.", 35},
        {"tutorial/cloud", "Colour-changing balls",
         "Land next to a cloud ball and it takes another colour. Use it to set up a match!", 40},
        {"powerup_fire", "Power-up balls",
         "Some power-ups hang in the field. Touch one with your ball, or pop the balls around it, "
         "and it goes off where it hangs.", 45},
        {"tutorial/rainbow", "Rainbow ball",
         "The colour boost turns your ball into a rainbow ball: it matches any colour, and two balls are enough.", 0},
    };
    // The table is built on the first call and lives until the program ends, so the reference and
    // the text pointers in it stay good. Inserting a row shifts the number of every later page,
    // and pages of one level open in the order they have here.
    return pages;
}

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

constexpr Color kInk = Color::rgba(92, 56, 140);

engine::UiRect* rectIn(engine::World& world, const std::string& name, GameObject* parent) {
    return engine::UiRect::create(world, name, parent);
}

// The text starts empty and fills its parent; callers set the words, and may stretch it again to
// add margins.
engine::Text* textIn(engine::World& world, const std::string& name, GameObject* parent, float size, Color color) {
    auto* t = rectIn(world, name, parent)->stretch().gameObject().addComponent<engine::Text>("", size, color);
    t->setBold(true);
    return t;
}

// A round button with an icon, or a wide one with a caption.
engine::Button* roundButton(engine::World& world, const std::string& name, GameObject* parent, Vec2 anchor,
                            Vec2 offset, const std::string& icon) {
    engine::UiRect* r = rectIn(world, name, parent);
    // The offset counts from the anchor corner towards positive x and y. The two page buttons
    // therefore use 80 at the left corner and -80 at the right one to sit equally far inside the
    // panel.
    r->anchored(anchor, {150, 150}, offset);
    r->gameObject().addComponent<engine::Image>("button_round");
    // The icon lies over the button's own image, so it is taken out of hit testing and a press on
    // it reaches the button.
    rectIn(world, "Icon", &r->gameObject())->centered({100, 100}).gameObject().addComponent<engine::Image>(icon)->setRaycastTarget(false);
    return r->gameObject().addComponent<engine::Button>();
}

}  // namespace

// The caller gets the component while its object is still inactive. Activating that object is what
// starts the page lookup in onEnable.
Tutorial* Tutorial::createPanel(engine::World& world, GameObject* canvas) {
    engine::UiRect* root = rectIn(world, kPanelName, canvas);
    root->stretch();
    // Built hidden: the panel's first showing is what looks up the level's page.
    root->gameObject().setActive(false);
    // The dimmer takes every press, so nothing behind the panel is hit while it shows.
    root->gameObject().addComponent<engine::Image>("", Color{0.06f, 0.03f, 0.16f, 0.72f});
    auto* tutorial = root->gameObject().addComponent<Tutorial>();

    engine::UiRect* panel = rectIn(world, "Panel", &root->gameObject());
    panel->centered({980, 1400}, {0, 20});
    panel->gameObject().addComponent<engine::Image>("panel");

    engine::UiRect* header = rectIn(world, "Header", &panel->gameObject());
    header->anchored({0.5f, 1}, {900, 200}, {0, 40});
    header->gameObject().addComponent<engine::Image>("panel_header")->setPreserveAspect(true);
    tutorial->title = textIn(world, "Title", &header->gameObject(), 70, engine::kWhite);
    tutorial->title->setEffect(engine::Text::Effect::Outline, Color::rgba(40, 20, 80, 220), 3);
    // Replaces the full-size fit from textIn with margins, which keep the heading inside the
    // header art.
    tutorial->title->gameObject().getComponent<engine::UiRect>()->stretch(40, 30, 40, 60);

    engine::UiRect* frame = rectIn(world, "PictureFrame", &panel->gameObject());
    // The offset of 200 and the height of 630 add up to 830, just short of the 850 at which the
    // text is placed. A taller picture needs the text moved down with it.
    frame->anchored({0.5f, 1}, {840, 630}, {0, -200});
    frame->gameObject().addComponent<engine::Image>("", Color::rgba(255, 255, 255, 150));
    tutorial->picture = rectIn(world, "Picture", &frame->gameObject())->stretch(10).gameObject().addComponent<engine::Image>("");
    tutorial->picture->setPreserveAspect(true);

    engine::UiRect* text = rectIn(world, "Text", &panel->gameObject());
    text->anchored({0.5f, 1}, {800, 240}, {0, -850});
    tutorial->label = text->gameObject().addComponent<engine::Text>("", 46, kInk);
    tutorial->label->setWrap(true);
    tutorial->label->setBold(true);

    engine::UiRect* count = rectIn(world, "Counter", &panel->gameObject());
    count->anchored({0.5f, 0}, {300, 50}, {0, 258});
    tutorial->counter = count->gameObject().addComponent<engine::Text>("", 40, Color::rgba(140, 110, 180));

    tutorial->previousButton = roundButton(world, kPreviousButton, &panel->gameObject(), {0, 0}, {80, 94}, "icon_back");
    // The lambdas keep a plain pointer to the component, which sits on the root object above the
    // buttons.
    tutorial->previousButton->onClick.addListener([tutorial] { tutorial->Previous(); }, tutorial);
    tutorial->nextButton = roundButton(world, kNextButton, &panel->gameObject(), {1, 0}, {-80, 94}, "icon_play");
    tutorial->nextButton->onClick.addListener([tutorial] { tutorial->Next(); }, tutorial);

    engine::UiRect* close = rectIn(world, kCloseButton, &panel->gameObject());
    close->anchored({0.5f, 0}, {420, 158}, {0, 90});
    close->gameObject().addComponent<engine::Image>("button_green");
    engine::Text* caption = textIn(world, "Text", &close->gameObject(), 62, engine::kWhite);
    caption->setText("Play!");
    caption->setEffect(engine::Text::Effect::Outline, Color::rgba(20, 90, 30, 230), 3);
    // As with the round buttons' icons, the caption must not take the press meant for the button
    // beneath it.
    caption->setRaycastTarget(false);
    auto* closeButton = close->gameObject().addComponent<engine::Button>();
    closeButton->onClick.addListener([tutorial] { tutorial->Close(); }, tutorial);

    // One entry goes into each list per page, so a single index fits all three and pageCount()
    // equals the table's size. This has to be done before the panel is first shown: with empty
    // lists onEnable would find no pages, report the tutorial closed and not look again.
    for (const Page& p : gamePages()) {
        tutorial->pictures.emplace_back(p.picture);
        tutorial->titles.emplace_back(p.title);
        tutorial->labels.emplace_back(p.text);
    }
    return tutorial;
}

void Tutorial::addSnapshotField(engine::Snapshot& snapshot) {
    // The function captures nothing and asks for the live panel on each call, so it holds no
    // pointer that could outlast a scene. Without a panel it returns no value.
    snapshot.setField("tutorial", []() -> std::optional<engine::Json> {
        const Tutorial* t = Instance();
        if (!t) return std::nullopt;
        engine::Json j;
        j["shown"] = t->gameObject().activeInHierarchy();
        // Zero-based, so the page that the counter calls 1 can appear here as 0; null means no
        // page has been shown. Both branches are made Json because the conditional operator needs
        // a common type.
        j["page"] = t->page_ ? engine::Json(*t->page_) : engine::Json(nullptr);
        j["pages"] = t->pageCount();
        return j;
    });
}

}  // namespace flow
