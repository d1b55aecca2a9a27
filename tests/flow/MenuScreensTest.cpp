// Every panel drawn over its real scene on a headless display: each one changes what the middle
// of the screen shows, and its buttons lie inside the screen. With GLIMMER_MENU_SHOTS set to a
// folder, each panel is also kept there as menu-<name>.png.

#include <gtest/gtest.h>

#include <sstream>

#include <fstream>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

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
#include "engine/PreferenceStore.h"
#include "engine/UiRect.h"
#include "field/LevelData.h"
#include "field/mainscript.h"
#include "flow/GameEvent.h"
#include "flow/MenuManager.h"
#include "engine/Resources.h"
#include "flow/PreWinBanner.h"
#include "flow/PurchasedMenu.h"

namespace flow {
namespace {

class MenuScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen_.open());
        engine_ = screen_.engine.get();
        const char* keep = std::getenv("GLIMMER_MENU_SHOTS");
        keep_ = keep != nullptr;
        // A folder of this run's own: test runs side by side must not compare each other's frames.
        dir_ = keep ? std::filesystem::path(keep)
                    : std::filesystem::temp_directory_path() / ("glimmer-menu-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        if (!keep_) std::filesystem::remove_all(dir_, ec);
    }
    void open(const char* scene, int level) {
        engine_->prefs().setInt("OpenLevel", level);
        content::registerScenes(engine_->world());
        engine_->world().loadScene(scene);
        engine_->world().applyPendingLoad();
        engine_->runUntil([] { return false; }, 1.0f);
    }
    // Shows the panel, lets it open and finish its display, and checks it against the frame before.
    void shoot(engine::GameObject* panel, const std::string& name, float seconds = 0.5f) {
        ASSERT_NE(panel, nullptr) << name;
        engine_->frame();
        const auto before = dir_ / ("menu-" + name + "-before.png");
        ASSERT_TRUE(screen_.display.screenshot(before));
        MenuManager::Show(panel);
        engine_->runUntil([] { return false; }, seconds);
        const auto file = dir_ / ("menu-" + name + ".png");
        ASSERT_TRUE(screen_.display.screenshot(file));
        EXPECT_GT(testsupport::differingPixels(before, file), 540 * 960 / 4) << name;
        std::filesystem::remove(before);
        // Every button of the panel can be reached on the screen.
        checkButtonsOnScreen(panel, name);
        panel->setActive(false);
        engine_->frame();
    }
    static void checkButtonsOnScreen(engine::GameObject* o, const std::string& name) {
        if (auto* b = o->getComponent<engine::Button>(); b && o->activeInHierarchy()) {
            const engine::Rect r = o->getComponent<engine::UiRect>()->hitRect();
            EXPECT_GE(r.x, 0) << name << "/" << o->name();
            EXPECT_GE(r.y, 0) << name << "/" << o->name();
            EXPECT_LE(r.x + r.w, 541) << name << "/" << o->name();
            EXPECT_LE(r.y + r.h, 961) << name << "/" << o->name();
        }
        for (engine::GameObject* c : o->children()) checkButtonsOnScreen(c, name);
    }
    testsupport::HeadlessScreen screen_;
    engine::Engine* engine_ = nullptr;
    std::filesystem::path dir_;
    bool keep_ = false;
};

TEST_F(MenuScreensTest, MapPanels) {
    open(content::kMapScene, 3);
    engine_->prefs().setInt(starsKey(3), 2);
    MenuManager& m = *MenuManager::Instance();
    shoot(m.MenuPlay.get(), "play");
    shoot(m.MenuSettings.get(), "settings");
    shoot(m.MenuLifeShop.get(), "life-shop");
    m.MenuCurrencyShop->getComponent<AnimationManager>()->shopType = BuyCoinShopType::BuyLife;
    shoot(m.MenuCurrencyShop.get(), "gem-shop");
    shoot(m.CongratulationsMenu.get(), "congratulations");
    shoot(m.Loading.get(), "loading");
}

TEST_F(MenuScreensTest, GamePanels) {
    // A level whose start shows no tutorial page, with the small field of a test level.
    std::ifstream in(std::string(GLIMMER_TEST_LEVELS) + "/rescue_three_pets.txt");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    engine_->resources().overrideText(field::LevelData::LevelResourcePath(9), text.str());
    open(content::kGameScene, 9);
    engine_->runUntil([] { return GameEvent::GameStatus() == GameState::Playing; }, 5.0f);
    MenuManager& m = *MenuManager::Instance();
    shoot(m.MenuPause.get(), "pause");
    shoot(m.PreFailedBanner.get(), "continue");
    shoot(m.MenuFailed.get(), "failed");
    field::mainscript::setScore(1234);
    if (field::mainscript::Instance()) field::mainscript::Instance()->stars = 2;
    shoot(m.MenuWin.get(), "win", 1.3f);
    field::mainscript::setScore(0);
    m.PreWinBanner->getComponent<PreWinBanner>()->showSeconds = 10;
    shoot(m.PreWinBanner.get(), "pre-win");
    m.MenuPurchased->getComponent<PurchasedMenu>()->SetIconSprite(2);
    shoot(m.MenuPurchased.get(), "purchased");
    shoot(m.RewardPopup.get(), "reward");
}

}  // namespace
}  // namespace flow
