/*
 * Builds the saved-game notice from the preference store's condition and keeps it on screen until
 * it is tapped. A component that survives scene loads checks each frame whether a card is needed,
 * asks saveNoticeText for the words and builds the card on a canvas of its own. That canvas is not
 * kept across loads, so the component puts up a new one in the next scene. The snapshot field
 * reads the text back from the card itself.
 */
#include "content/SaveNotice.h"

#include "content/MapScene.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/PreferenceStore.h"
#include "engine/Snapshot.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "engine/World.h"
#include "player/InitScript.h"
#include "player/PlayerProfile.h"
#include "player/SavedValues.h"

namespace content {

namespace {

constexpr const char* kCanvasName = "SaveNoticeCanvas";
constexpr const char* kTextName = "SaveNoticeText";
constexpr int kAboveEverything = 1000;

// Just 1 takes the singular: 1 gives "1 life", 0 gives "0 lives".
std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A level counts as won when it has at least one saved star. Stars come from the store, lives and
// gems from the current profile, giving for example "3 levels won, 1 life, 0 gems".
std::string keptSummary(engine::World& world) {
    const engine::PreferenceStore& prefs = world.engine().prefs();
    int levels = 0;
    for (int level = 1, count = shippedLevelCount(world); level <= count; ++level)
        levels += player::savedStars(prefs, level) > 0 ? 1 : 0;
    return plural(static_cast<std::size_t>(levels), "level won", "levels won") + ", " +
           plural(static_cast<std::size_t>(player::PlayerProfile::current().Lifes()), "life", "lives") + ", " +
           plural(static_cast<std::size_t>(player::PlayerProfile::current().Gems()), "gem", "gems");
}

class SaveNotice : public engine::Component {
public:
    // Also set when there is nothing to tell, which ends the checks for the rest of the run.
    bool dismissed = false;

protected:
    void awake() override { world().keepAcrossLoads(&gameObject()); }

    void update() override {
        // Waits for the scene's "Canvas", and the lookup of the notice's own canvas prevents a
        // second card. The lookup uses the canvas name because this component's object is itself
        // called "SaveNotice", like the card.
        if (dismissed || world().find(kCanvasName) || !world().find("Canvas")) return;
        const std::optional<std::string> text = saveNoticeText(world().engine().prefs(), world());
        if (!text) {
            dismissed = true;
            return;
        }
        show(*text);
    }

private:
    void show(const std::string& message) {
        engine::World& w = world();
        engine::Canvas* canvas = engine::Canvas::create(w, kCanvasName, kAboveEverything);
        engine::GameObject* root = &canvas->gameObject();
        engine::UiRect* card = engine::UiRect::create(w, "SaveNotice", root);
        card->anchored({0.5f, 1.0f}, {1000, 520}, {0, -300});
        card->gameObject().addComponent<engine::Image>("", engine::Color{0.08f, 0.04f, 0.2f, 0.92f});
        // A tap anywhere on the card dismisses it.
        auto* ok = card->gameObject().addComponent<engine::Button>();
        ok->onClick.addListener([this] { dismiss(); }, this);
        auto* text = engine::UiRect::create(w, kTextName, &card->gameObject())
                         ->stretch(50, 40, 50, 40)
                         .gameObject()
                         .addComponent<engine::Text>(message + "\n\nTap to continue.", 40);
        text->setWrap(true);
        text->setBold(true);
    }

    void dismiss() {
        // Set before the canvas goes, or the next update would build the card again.
        dismissed = true;
        if (engine::GameObject* canvas = world().find(kCanvasName)) world().destroy(canvas);
    }
};

}  // namespace

// Damage is tested first, so a store that is both damaged and unwritable gets the damage text.
std::optional<std::string> saveNoticeText(const engine::PreferenceStore& prefs, engine::World& world) {
    const engine::PreferenceStore::Condition& c = prefs.condition();
    if (c.damaged) {
        std::string text = "Your saved game was damaged. ";
        text += c.kept > 0 ? "Kept what could be read: " + keptSummary(world) + "."
                           : std::string("Nothing in it could be read; the game starts afresh.");
        if (!c.damagedCopy.empty()) text += " The damaged file is kept as " + c.damagedCopy.filename().string() + ".";
        return text;
    }
    // If both flags are set, the read-only wording is used.
    if (c.readOnly || c.memoryOnly)
        return std::string("Your progress cannot be saved: the saved game ") +
               (c.readOnly ? "can be read but not written." : "cannot be used.") +
               " You can play on, but this session's progress will be lost.";
    return std::nullopt;
}

void createSaveNotice(engine::World& world) { world.createObject("SaveNotice")->addComponent<SaveNotice>(); }

void addSaveNoticeSnapshotField(engine::Snapshot& snapshot, engine::World& world) {
    snapshot.setField("notice", [&world]() -> std::optional<engine::Json> {
        engine::GameObject* canvas = world.find(kCanvasName);
        // The path starts at the canvas and must match the object names given in show().
        engine::GameObject* text = canvas ? canvas->findChild(std::string("SaveNotice/") + kTextName) : nullptr;
        if (!text) return std::nullopt;
        if (auto* t = text->getComponent<engine::Text>()) return engine::Json(t->text());
        return std::nullopt;
    });
}

}  // namespace content
