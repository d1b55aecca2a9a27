// The tutorial panel in a built game scene: the pages of each level, the first showing on level 1
// (its two pages) and on a level without a page (the panel hides at once and play begins), leafing
// through a level's pages with the next and previous buttons, the close button, every page drawing its own picture, and the
// greeting label waiting for the player's name; and the pre-play banner's end starting play.
//
// The menu manager opens the panel in the game; here the test shows it itself. With
// GLIMMER_TUTORIAL_SHOTS set to a folder, the page test also writes each page as a PNG there.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "content/Scenes.h"
#include "support/HeadlessScreen.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Display.h"
#include "engine/Drawable.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Image.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "engine/World.h"
#include "field/LevelData.h"
#include "field/mainscript.h"
#include "flow/GameEvent.h"
#include "flow/Greetings.h"
#include "flow/PreTutorial.h"
#include "flow/Tutorial.h"

namespace flow {
namespace {

// Each row gives the exact page indexes of a level, in the order they are leafed. Levels 0 and -1
// sit in the table so that a number below the map yields an empty list instead of a failure.
TEST(TutorialPageTest, PagesOfEachLevel) {
    struct Case {
        int level;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {1, {0, 1}}, {2, {2}}, {3, {3}}, {4, {4}}, {5, {}}, {6, {5}}, {8, {6}}, {9, {}}, {10, {}},
        {11, {7}},   {14, {8}}, {17, {9}}, {21, {10}}, {25, {11}}, {30, {12}}, {35, {13}}, {40, {14}},
        {45, {15}},  {46, {}},  {100, {}}, {0, {}},   {-1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tutorial::pagesForLevel(c.level), c.pages) << "level " << c.level;
        EXPECT_EQ(Tutorial::levelHasPages(c.level), !c.pages.empty()) << "level " << c.level;
        // front() on an empty vector is undefined, so pageForLevel is compared only for levels
        // that teach. For level 1 the list {0, 1} makes the expected first page 0.
        if (!c.pages.empty()) {
            EXPECT_EQ(Tutorial::pageForLevel(c.level), c.pages.front());
        }
    }
}

TEST(TutorialPageTest, EveryTopicIsTaughtOnceAndLevelOneOnlyAimingAndMatching) {
    const auto& pages = Tutorial::gamePages();
    // Holds one entry for each page tied to a level. Pages whose firstLevel is 0 or less are left
    // out, so they count neither in the order check nor in the level 1 count.
    std::vector<int> levels;
    for (const Tutorial::Page& p : pages)
        if (p.firstLevel > 0) levels.push_back(p.firstLevel);
    // is_sorted accepts equal neighbours, which level 1 needs, since its two pages both put a 1 at
    // the front of the list.
    EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end())) << "pages open in the order of the map";
    EXPECT_EQ(std::string(pages.at(0).title), "Aim and shoot");
    EXPECT_EQ(std::string(pages.at(1).title), "Match three");
    EXPECT_EQ(std::count(levels.begin(), levels.end(), 1), 2);
    // After level 1 every level that teaches brings one new thing.
    for (int level = 2; level <= 100; ++level) EXPECT_LE(Tutorial::pagesForLevel(level).size(), 1u) << level;
}

TEST(TutorialPageTest, GameHasAPageWithPictureAndTextForEveryTopic) {
    const auto& pages = Tutorial::gamePages();
    // ASSERT ends the test here, because the loop below would pass without checking a thing if the
    // list were empty.
    ASSERT_GE(pages.size(), 13u);
    for (const Tutorial::Page& p : pages) {
        // A page's picture is a bare name, so the folder and the .svg ending are added here. A new
        // page needs its drawing in the source art folder under that same name.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(GLIMMER_SOURCE_ASSETS) / "art" /
                                            (std::string(p.picture) + ".svg")))
            << p.picture;
        EXPECT_GT(std::string(p.text).size(), 30u) << p.title;
    }
}

// The game scene on a headless display, opened on `level` with the first level's file.
class TutorialSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes gtest skip the test body, so the tests can use engine_
        // without a null check.
        ASSERT_TRUE(screen_.open());
        engine_ = screen_.engine.get();
    }
    void TearDown() override {
        // The name source is static and outlives the test. The greeting test installs a lambda
        // that refers to a local string, so it has to be dropped before another test could call
        // it.
        Greetings::setUserNameSource(nullptr);
    }

    void open(int level) {
        // Every level borrows the text of level 1, so the scene can be opened on a number such as
        // 100 or 42 without depending on that level's own file. Only the number in OpenLevel and
        // the overridden name vary.
        const auto text = engine_->resources().loadText("Levels/1");
        ASSERT_TRUE(text);
        engine_->prefs().setInt("OpenLevel", level);
        engine_->resources().overrideText("Levels/" + std::to_string(level), *text);
        content::registerScenes(engine_->world());
        engine_->world().loadScene(content::kGameScene);
        // loadScene only requests the scene, and this call carries the load out. The frame after
        // it lets the new objects run once before the panel is looked up.
        engine_->world().applyPendingLoad();
        engine_->frame();
        panel_ = engine_->world().find("Canvas")->findChild(Tutorial::kPanelName);
        // In a helper, ASSERT returns from the helper and not from the test that called it.
        ASSERT_NE(panel_, nullptr);
    }
    // Stands in for the menu manager's ShowTutorial.
    Tutorial* show() {
        panel_->setActive(true);
        // The page is chosen while this frame runs, so a caller may read page() and the labels as
        // soon as show() returns.
        engine_->frame();
        return panel_->getComponent<Tutorial>();
    }
    engine::Button* button(const char* name) {
        // The buttons hang below the child "Panel", not directly below the panel object. The
        // result is null for an unknown name or a child without a Button, and the tests use it
        // unchecked.
        engine::GameObject* o = panel_->findChild("Panel")->findChild(name);
        return o ? o->getComponent<engine::Button>() : nullptr;
    }

    testsupport::HeadlessScreen screen_;
    engine::Engine* engine_ = nullptr;
    // Points into the loaded scene, so each open() sets it anew. Pointers taken from an earlier
    // scene must not be used after that.
    engine::GameObject* panel_ = nullptr;
};

TEST_F(TutorialSceneTest, LevelOneShowsItsTwoPages) {
    open(1);
    EXPECT_FALSE(panel_->activeSelf()) << "the panel waits to be shown";
    Tutorial* t = show();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(panel_->activeInHierarchy());
    EXPECT_EQ(t->page(), 0);
    EXPECT_EQ(t->label->text(), t->labels.at(0));
    EXPECT_EQ(t->picture->art(), t->pictures.at(0));
    // The counter is for the player and counts from one, while page() counts from zero: page 0 of
    // two reads "1 / 2".
    EXPECT_EQ(t->counter->text(), "1 / 2");
    EXPECT_FALSE(button(Tutorial::kPreviousButton)->interactable());
    EXPECT_TRUE(button(Tutorial::kNextButton)->interactable());
}

TEST_F(TutorialSceneTest, ALevelWithOnePageShowsNoLeafing) {
    open(8);
    Tutorial* t = show();
    EXPECT_EQ(t->page(), 6);
    EXPECT_EQ(t->counter->text(), "");
    // With one page the buttons are switched off altogether, unlike at the ends of a longer list,
    // where they stay visible but cannot be pressed.
    EXPECT_FALSE(button(Tutorial::kNextButton)->gameObject().activeSelf());
    EXPECT_FALSE(button(Tutorial::kPreviousButton)->gameObject().activeSelf());
    // Next is called directly because its button is hidden. It must stay on page 6, as page 7
    // belongs to level 11.
    t->Next();
    EXPECT_EQ(t->page(), 6);
}

TEST_F(TutorialSceneTest, LevelWithoutAPageHidesAtOnceAndPlayBegins) {
    for (int level : {9, 10, 42}) {
        open(level);
        // Without this check the Playing test below could pass with no work done. It also shows
        // that open() resets the status, since the round before ended in Playing.
        ASSERT_NE(GameEvent::GameStatus(), GameState::Playing) << "the banner is still up";
        Tutorial* t = show();
        EXPECT_FALSE(panel_->activeSelf()) << "level " << level;
        EXPECT_EQ(GameEvent::GameStatus(), GameState::Playing) << "level " << level;
        EXPECT_FALSE(t->page()) << "level " << level;
    }
}

TEST_F(TutorialSceneTest, LaterLevelsOpenTheirPage) {
    struct Case {
        int level, page;
    };
    // The same pairs as in the page table, now checked through the built scene: level 11 must open
    // page 7, and the title must come from index 7 too.
    for (const Case c : {Case{2, 2}, Case{11, 7}, Case{25, 11}, Case{45, 15}}) {
        open(c.level);
        Tutorial* t = show();
        EXPECT_EQ(t->page(), c.page) << "level " << c.level;
        EXPECT_EQ(t->title->text(), t->titles.at(static_cast<std::size_t>(c.page)));
    }
}

TEST_F(TutorialSceneTest, NextAndPreviousButtonsLeafThroughTheLevelsPages) {
    open(1);
    Tutorial* t = show();
    // Pressing the button instead of calling Next() also checks that the scene builder wired the
    // two together.
    button(Tutorial::kNextButton)->press();
    EXPECT_EQ(t->page(), 1);
    EXPECT_EQ(t->label->text(), t->labels.at(1));
    EXPECT_EQ(t->counter->text(), "2 / 2");
    // Past the level's last page nothing moves, and the next button greys.
    button(Tutorial::kNextButton)->press();
    EXPECT_EQ(t->page(), 1);
    EXPECT_FALSE(button(Tutorial::kNextButton)->interactable());
    button(Tutorial::kPreviousButton)->press();
    EXPECT_EQ(t->page(), 0);
    EXPECT_EQ(t->picture->art(), t->pictures.at(0));
    // A direct call goes around the greyed button, so Previous() itself has to stop at page 0.
    t->Previous();
    EXPECT_EQ(t->page(), 0);
}

TEST_F(TutorialSceneTest, CloseButtonStartsPlayAndTheNextShowingKeepsThePage) {
    open(1);
    Tutorial* t = show();
    t->Next();
    // Play is paused first, so that the Playing status seen afterwards can only come from the
    // close button.
    GameEvent::setGameStatus(GameState::Pause);
    button(Tutorial::kCloseButton)->press();
    EXPECT_FALSE(panel_->activeSelf());
    EXPECT_EQ(GameEvent::GameStatus(), GameState::Playing);
    show();
    EXPECT_EQ(t->page(), 1) << "only the first showing looks up the level's page";
}

TEST_F(TutorialSceneTest, BannerEndStartsPlayAndHidesTheBanner) {
    open(9);
    engine::GameObject* banner = engine_->world().find("Canvas")->findChild("PreTutorial");
    ASSERT_NE(banner, nullptr);
    // The banner is not up straight after open(), so frames are run until it appears. Stop() is
    // meant to be tested on a visible banner.
    ASSERT_TRUE(engine_->runUntil([banner] { return banner->activeSelf(); }, 10));
    auto* pre = banner->getComponent<PreTutorial>();
    ASSERT_NE(pre, nullptr);
    std::vector<GameState> told;
    // Added only once the banner is up, so that the list holds nothing but the changes Stop()
    // causes. The lambda refers to a local vector, and is therefore removed before the test ends.
    const int listener = GameEvent::OnStatus().addListener([&told](GameState s) { told.push_back(s); });
    pre->Stop();
    // The second call must do nothing. If it announced the status again, the list would hold
    // Playing twice and the comparison below would fail.
    pre->Stop();
    GameEvent::OnStatus().removeListener(listener);
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_EQ(GameEvent::GameStatus(), GameState::Playing);
    EXPECT_EQ(told, std::vector<GameState>{GameState::Playing}) << "the request Tutorial reaches listeners as Playing, once";
    EXPECT_FALSE(panel_->activeSelf()) << "level 9 teaches nothing new";
}

// Counts the pixels that differ between two frames inside a rectangle.
int differingPixels(SDL_Surface* a, SDL_Surface* b, engine::Rect r) {
    int n = 0;
    // The edges are cut down to whole pixels and the far edge is left out. Nothing clips the
    // rectangle, so it must lie inside both surfaces.
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
            // Rows are stepped by pitch, which is in bytes and may exceed the width times 4. Both
            // surfaces must have 4 bytes per pixel, which the caller ensures by converting them.
            const auto* pa = static_cast<const Uint8*>(a->pixels) + y * a->pitch + x * 4;
            const auto* pb = static_cast<const Uint8*>(b->pixels) + y * b->pitch + x * 4;
            if (pa[0] != pb[0] || pa[1] != pb[1] || pa[2] != pb[2]) ++n;
        }
    return n;
}

TEST_F(TutorialSceneTest, EveryPageDrawsItsOwnPicture) {
    open(1);
    Tutorial* t = show();
    const char* keep = std::getenv("GLIMMER_TUTORIAL_SHOTS");
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const std::filesystem::path dir = keep ? std::filesystem::path(keep) : std::filesystem::temp_directory_path() / ("glimmer-tutorial-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const engine::Rect pictureRect = t->picture->rect()->screenRect();
    // An empty rectangle would make the comparison below meaningless, so the picture must have a
    // real area first.
    ASSERT_GT(pictureRect.w * pictureRect.h, 1000.0f);
    SDL_Surface* previous = nullptr;
    // Walks through all pages of the game, not only the two of level 1. Each picture is compared
    // with the one just before it, so page 0 has nothing to be compared with.
    for (int i = 0; i < t->pageCount(); ++i) {
        t->ShowPage(i);
        // The new page has to be drawn before the screenshot can show it.
        engine_->frame();
        const auto file = dir / ("tutorial-page-" + std::to_string(i) + ".png");
        ASSERT_TRUE(screen_.display.screenshot(file));
        SDL_Surface* raw = IMG_Load(file.string().c_str());
        ASSERT_NE(raw, nullptr);
        // A loaded PNG may come in another pixel layout, so it is brought to the 4 bytes per pixel
        // that differingPixels reads.
        SDL_Surface* frame = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        if (previous) {
            // At least a twentieth of the picture must change: for 300 by 200 pixels, more than
            // 3000 of the 60000.
            EXPECT_GT(differingPixels(previous, frame, pictureRect), static_cast<int>(pictureRect.w * pictureRect.h / 20))
                << "page " << i << " looks like page " << i - 1;
            SDL_FreeSurface(previous);
        }
        // The surface passes to previous, which is freed in the next round or, for the last page,
        // after the loop.
        previous = frame;
    }
    SDL_FreeSurface(previous);
    // Only the temporary folder is removed; one named by the environment variable is kept with its
    // pictures.
    if (!keep) std::filesystem::remove_all(dir);
}

TEST_F(TutorialSceneTest, GreetingWaitsForTheNameThenGreets) {
    open(1);
    std::string name;
    // The lambda reads the local string at each call, so assigning to name below is enough to
    // change what the greeting is told.
    Greetings::setUserNameSource([&name] { return name; });
    engine::GameObject* o = engine_->world().createObject("Greeting", engine_->world().find("Canvas"));
    auto* text = o->addComponent<engine::Text>("Welcome!");
    o->addComponent<Greetings>();
    // With an empty name the label must keep its first text, however many frames pass.
    engine_->runFrames(5);
    EXPECT_EQ(text->text(), "Welcome!");
    name = "Ann";
    engine_->runFrames(2);
    EXPECT_EQ(text->text(), "Hello, Ann!");
    // Shown again after the name changed: greets the new name.
    name = "Bo";
    // Switching the object off and on is what makes it a new showing, in which the name is read
    // again.
    o->setActive(false);
    o->setActive(true);
    engine_->runFrames(2);
    EXPECT_EQ(text->text(), "Hello, Bo!");
}

}  // namespace
}  // namespace flow
