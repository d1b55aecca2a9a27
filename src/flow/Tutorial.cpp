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

std::optional<int> Tutorial::pageForLevel(int level) {
    if (level >= 1 && level <= 8) return level - 1;
    switch (level) {
        case 11: return 8;
        case 15: return 9;
        case 17: return 10;
        case 26: return 11;
        case 41: return 12;
        default: return std::nullopt;
    }
}

void Tutorial::awake() { Instance = this; }

void Tutorial::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void Tutorial::onEnable() {
    if (shownBefore_) return;
    shownBefore_ = true;
    const int level = field::mainscript::Instance ? field::mainscript::Instance->currentLevel : 0;
    const std::optional<int> p = pageForLevel(level);
    if (!p || *p >= pageCount()) {
        // Nothing to teach before this level: play at once.
        GameEvent::setGameStatus(GameState::Playing);
        gameObject().setActive(false);
        return;
    }
    ShowPage(*p);
}

void Tutorial::ShowPage(int index) {
    if (index < 0 || index >= pageCount()) return;
    page_ = index;
    const auto i = static_cast<std::size_t>(index);
    if (label) label->setText(labels[i]);
    if (picture) picture->setArt(pictures[i]);
    if (title) title->setText(i < titles.size() ? titles[i] : std::string());
    if (counter) counter->setText(std::to_string(index + 1) + " / " + std::to_string(pageCount()));
    if (previousButton) previousButton->setInteractable(index > 0);
    if (nextButton) nextButton->setInteractable(index + 1 < pageCount());
}

void Tutorial::Next() {
    if (page_ && *page_ + 1 < pageCount()) ShowPage(*page_ + 1);
}

void Tutorial::Previous() {
    if (page_ && *page_ > 0) ShowPage(*page_ - 1);
}

void Tutorial::Close() {
    GameEvent::setGameStatus(GameState::Playing);
    gameObject().setActive(false);
}

// ---- the panel and its pages --------------------------------------------------------------------

const std::vector<Tutorial::Page>& Tutorial::gamePages() {
    // Pages 0..12 are the ones levels open (see pageForLevel); the rest are reached with "next".
    static const std::vector<Page> pages{
        {"tutorial/aim", "Aim and shoot",
         "Touch the field and drag to aim: the dotted line shows where your ball will fly. Let go to shoot."},
        {"tutorial/bounce", "Bounce off the walls",
         "Aim at a side wall and the ball bounces off it. Use the bounce to reach balls hidden behind others."},
        {"tutorial/match", "Match three",
         "Land your ball next to balls of its colour. Three or more of one colour in a group pop!"},
        {"tutorial/fall", "Drop whole groups",
         "Balls that no longer hang from the top fall away. Every falling ball scores, more in the pots!"},
        {"tutorial/goals", "Reach the goal",
         "Free every animal, clear the top or break through to the centre before your moves run out. "
         "The more points, the more stars."},
        {"tutorial/swap", "Swap your ball",
         "Don't like the ball you hold? Tap the next ball beside the launcher to swap the two."},
        {"tutorial/lamps", "Light the lamps",
         "Each ball you pop fills the lamp of its colour. Tap a full lamp: your next ball becomes a power-up."},
        {"tutorial/fire", "Fire ball",
         "The fire ball burns every ball around the spot where it lands."},
        {"tutorial/grow", "Leaf ball",
         "Where the leaf ball lands, a column of leaves grows up to the top and clears the balls in its way."},
        {"tutorial/water", "Water ball",
         "The water ball floods the whole row where it lands and washes every ball of it away."},
        {"tutorial/triple", "Triple shot",
         "Three balls fly at once, side by side. Each one burns a small patch where it lands."},
        {"tutorial/lightning", "Lightning balls",
         "Hit a lightning ball, or land beside it, and it clears its whole row in a flash."},
        {"tutorial/cloud", "Colour-changing balls",
         "Land next to a cloud ball and it takes another colour. Use it to set up a match!"},
        {"tutorial/rainbow", "Rainbow ball",
         "The colour boost turns your ball into a rainbow ball: it matches any colour, and two balls are enough."},
    };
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

engine::Text* textIn(engine::World& world, const std::string& name, GameObject* parent, float size, Color color) {
    auto* t = rectIn(world, name, parent)->stretch().gameObject().addComponent<engine::Text>("", size, color);
    t->setBold(true);
    return t;
}

// A round button with an icon, or a wide one with a caption.
engine::Button* roundButton(engine::World& world, const std::string& name, GameObject* parent, Vec2 anchor,
                            Vec2 offset, const std::string& icon) {
    engine::UiRect* r = rectIn(world, name, parent);
    r->anchored(anchor, {150, 150}, offset);
    r->gameObject().addComponent<engine::Image>("button_round");
    rectIn(world, "Icon", &r->gameObject())->centered({100, 100}).gameObject().addComponent<engine::Image>(icon)->setRaycastTarget(false);
    return r->gameObject().addComponent<engine::Button>();
}

}  // namespace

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
    tutorial->title->gameObject().getComponent<engine::UiRect>()->stretch(40, 30, 40, 60);

    engine::UiRect* frame = rectIn(world, "PictureFrame", &panel->gameObject());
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
    tutorial->previousButton->onClick.addListener([tutorial] { tutorial->Previous(); }, tutorial);
    tutorial->nextButton = roundButton(world, kNextButton, &panel->gameObject(), {1, 0}, {-80, 94}, "icon_play");
    tutorial->nextButton->onClick.addListener([tutorial] { tutorial->Next(); }, tutorial);

    engine::UiRect* close = rectIn(world, kCloseButton, &panel->gameObject());
    close->anchored({0.5f, 0}, {420, 158}, {0, 90});
    close->gameObject().addComponent<engine::Image>("button_green");
    engine::Text* caption = textIn(world, "Text", &close->gameObject(), 62, engine::kWhite);
    caption->setText("Play!");
    caption->setEffect(engine::Text::Effect::Outline, Color::rgba(20, 90, 30, 230), 3);
    caption->setRaycastTarget(false);
    auto* closeButton = close->gameObject().addComponent<engine::Button>();
    closeButton->onClick.addListener([tutorial] { tutorial->Close(); }, tutorial);

    for (const Page& p : gamePages()) {
        tutorial->pictures.emplace_back(p.picture);
        tutorial->titles.emplace_back(p.title);
        tutorial->labels.emplace_back(p.text);
    }
    return tutorial;
}

void Tutorial::addSnapshotField(engine::Snapshot& snapshot) {
    snapshot.setField("tutorial", []() -> std::optional<engine::Json> {
        const Tutorial* t = Instance;
        if (!t) return std::nullopt;
        engine::Json j;
        j["shown"] = t->gameObject().activeInHierarchy();
        j["page"] = t->page_ ? engine::Json(*t->page_) : engine::Json(nullptr);
        j["pages"] = t->pageCount();
        return j;
    });
}

}  // namespace flow
