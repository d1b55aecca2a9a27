#pragma once
// The tutorial panel (the menu manager's "MenuTutorial"): one page at a time, a picture and a text
// that teach a part of the game. Each page belongs to the level that first shows its topic. The
// first time the panel is shown it opens the pages of the level in play; a level without pages
// starts play at once and the panel hides itself. When a level has several pages the next and
// previous buttons leaf through them; the close button starts play.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Snapshot;
class Text;
class World;
}  // namespace engine

namespace flow {

class Tutorial : public engine::Component {
public:
    // The panel's object and the names of its buttons, so the scripted driver's `click` finds them.
    static constexpr const char* kPanelName = "MenuTutorial";
    static constexpr const char* kNextButton = "TutorialNext";
    static constexpr const char* kPreviousButton = "TutorialPrev";
    static constexpr const char* kCloseButton = "TutorialClose";

    // The pages taught before a level, in order (none for most levels).
    static std::vector<int> pagesForLevel(int level);
    // The first of them.
    static std::optional<int> pageForLevel(int level);
    // Whether the level opens the panel at all.
    static bool levelHasPages(int level);

    engine::Text* label = nullptr;      // the page's text
    engine::Image* picture = nullptr;   // the page's picture
    std::vector<std::string> pictures;  // art names, one per page (content)
    std::vector<std::string> labels;    // texts, one per page (content)
    // Optional extras of the panel: each page's heading and the "3 / 14" counter.
    engine::Text* title = nullptr;
    std::vector<std::string> titles;
    engine::Text* counter = nullptr;
    // Greyed on the first and on the last page.
    engine::Button* previousButton = nullptr;
    engine::Button* nextButton = nullptr;

    // The page showing; none before the panel was first shown and when the level has none.
    std::optional<int> page() const { return page_; }
    int pageCount() const { return static_cast<int>(std::min(pictures.size(), labels.size())); }

    void ShowPage(int index);
    void Next();
    void Previous();
    // The close button: play goes on and the panel hides.
    void Close();

    // Builds the panel, hidden, under `canvas`, with the game's pages: a dimmer over the screen, a
    // panel with the heading, the picture, the text, the page counter and the three buttons.
    static Tutorial* createPanel(engine::World& world, engine::GameObject* canvas);
    // The game's pages, in order: art name, heading, text.
    struct Page {
        const char* picture;
        const char* title;
        const char* text;
        int firstLevel;  // the level that opens the page; 0 for none
    };
    static const std::vector<Page>& gamePages();

    // The snapshot's `tutorial` {`shown`, `page`, `pages`} while a scene has the panel.
    static void addSnapshotField(engine::Snapshot& snapshot);

    // The live panel of the scene, if any.
    static Tutorial* Instance() { return engine::registered<Tutorial>(); }

protected:
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

private:
    // Where the page showing stands among the level's pages; -1 when it is not one of them.
    int levelPageIndex() const;

    std::optional<int> page_;
    std::vector<int> levelPages_;
    bool shownBefore_ = false;
    std::optional<engine::Registry::Entry<Tutorial>> instanceEntry_;
};

}  // namespace flow
