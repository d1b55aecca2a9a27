#include "app/Game.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Script.h"
#include "app/ScriptDriver.h"
#include "content/EditorScene.h"
#include "content/GameScene.h"
#include "content/LevelEditor.h"
#include "content/LevelMeasure.h"
#include "content/Lamps.h"
#include "content/MapScene.h"
#include "content/Menus.h"
#include "content/Scenes.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Display.h"
#include "engine/Drawable.h"
#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/PointerDevices.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Snapshot.h"
#include "field/LevelData.h"
#include "flow/SettingsPanel.h"
#include "flow/SoundBase.h"

namespace app {

std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "glimmer-pop";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "glimmer-pop";
    return std::filesystem::current_path() / "glimmer-pop-data";
}

Game::Game(Options options, std::string argv0) : options_(std::move(options)), argv0_(std::move(argv0)) {}

namespace {

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void addEngineFields(engine::Snapshot& snapshot, engine::Engine& engine) {
    snapshot.setField("scene", [&engine] { return engine::Json(engine.world().sceneName()); });
    snapshot.setField("time", [&engine] { return engine::Json(engine.time()); });
}

// The window's focus and background events stand in for the phone's pause and focus.
void forwardLifecycle(engine::Display& display, engine::World& world) {
    for (auto event : display.takeLifecycleEvents()) {
        switch (event) {
            case engine::LifecycleEvent::FocusGained: world.broadcastApplicationFocus(true); break;
            case engine::LifecycleEvent::FocusLost: world.broadcastApplicationFocus(false); break;
            case engine::LifecycleEvent::Paused: world.broadcastApplicationPause(true); break;
            case engine::LifecycleEvent::Resumed: world.broadcastApplicationPause(false); break;
        }
    }
}

}  // namespace

int Game::run() {
    ParsedScript script;
    const bool scripted = !options_.script.empty();
    if (scripted) {
        script = loadScript(options_.script);
        if (!script.error.empty()) {
            std::cerr << script.error << '\n';
            return kExitBadInput;
        }
    }
    std::optional<std::string> levelText;
    if (!options_.levelFile.empty()) {
        levelText = readFile(options_.levelFile);
        if (!levelText) {
            std::cerr << options_.levelFile.string() << ": cannot read the level file\n";
            return kExitBadInput;
        }
    }

    const std::filesystem::path dataDir = options_.dataDir.empty() ? defaultDataDir() : options_.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);

    engine::EngineConfig config;
    config.virtualClock = options_.headless || scripted || runner_;
    config.seed = options_.seed.value_or(
        scripted || runner_ ? 0 : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    config.dataDir = dataDir;
    config.assetDir = engine::Resources::locateAssets(argv0_.c_str());
    engine::Engine engine(config);
    engine::Log::info("assets: " + config.assetDir.string() + ", data: " + dataDir.string());

    engine::Display display;
    engine::DisplayConfig displayConfig;
    displayConfig.headless = options_.headless;
    displayConfig.width = options_.width;
    displayConfig.height = options_.height;
    displayConfig.fullscreen = options_.fullscreen || (!options_.headless && flow::SettingsPanel::fullscreenOn());
    if (!display.open(displayConfig) && !options_.headless) {
        std::cerr << "glimmer-pop: cannot open a window (try --headless)\n";
        return kExitFailed;
    }
    // Headless runs make no sound: the dummy driver keeps the mixer's behaviour without a device.
    if (options_.headless && !std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Audio audio(&engine.resources());
    audio.open();
    flow::SoundBase::setOutput(&audio);
    struct OutputReset {
        ~OutputReset() { flow::SoundBase::setOutput(nullptr); }
    } outputReset;

    display.useCamera(&engine.camera());
    engine::Graphics graphics(display, engine.resources());
    engine::Canvas::setGraphics(&graphics);
    struct GraphicsReset {
        ~GraphicsReset() { engine::Canvas::setGraphics(nullptr); }
    } graphicsReset;
    // The settings panel's fullscreen switch.
    flow::SettingsPanel::setFullscreenSwitch([&display](bool on) {
        if (!display.headless()) display.setFullscreen(on);
    });
    struct FullscreenReset {
        ~FullscreenReset() { flow::SettingsPanel::setFullscreenSwitch({}); }
    } fullscreenReset;
    engine::Button::setClickSound([] {
        if (auto* bank = flow::SoundBase::Instance) bank->PlayOneShot(bank->click);
    });
    const auto drawFrame = [&] { display.render([&] { engine.drawList().draw(graphics); }); };
    // Headless, nobody sees the frames: they are drawn only for a screenshot.
    if (!options_.headless) engine.setRenderHook(drawFrame);

    content::registerScenes(engine.world());
    content::createPersistentObjects(engine.world());
    engine::Snapshot snapshot;
    addEngineFields(snapshot, engine);
    content::addGameSnapshotFields(snapshot, engine.world());
    content::addMapSnapshotFields(snapshot, engine.world());
    content::addLampSnapshotFields(snapshot, engine.world());
    content::addMenuSnapshotFields(snapshot);
    content::addEditorSnapshotFields(snapshot);
    content::LevelEditor::setAutoplay(content::autoplayBeside(argv0_));

    auto& prefs = engine.prefs();
    std::string firstScene = content::kMapScene;
    if (!options_.editFile.empty()) {
        content::LevelEditor::setFile(std::filesystem::absolute(options_.editFile));
        firstScene = content::kEditorScene;
    } else if (options_.level || levelText) {
        // A level file stands for the level given with it, else for the level last opened.
        const int level = options_.level.value_or(prefs.getInt("OpenLevel", 1));
        prefs.setInt("OpenLevel", level);
        prefs.flush();
        if (levelText)
            engine.resources().overrideText(field::LevelData::LevelResourcePath(level), *levelText,
                                            options_.levelFile.string());
        firstScene = content::kGameScene;
    }
    engine.world().loadScene(firstScene);
    engine.world().applyPendingLoad();

    auto runFrame = [&] {
        if (display.isOpen() && !display.headless()) {
            if (!display.pumpEvents(engine.input())) return false;
            forwardLifecycle(display, engine.world());
        }
        // The keyboard and gamepad aim turns around the catapult of the game in play.
        engine::PointerDevices& devices = display.pointerDevices();
        // The editor's screens take the arrow and enter keys for themselves.
        const std::string& scene = engine.world().sceneName();
        devices.setAimEnabled(scene != content::kEditorScene && scene != content::kMyLevelsScene);
        if (auto pivot = content::launcherPivot(engine.world()); pivot && devices.pivot() != *pivot) {
            devices.setPivot(*pivot);
            const content::AimAngles limits = content::launcherAimAngles(*pivot, devices.reach());
            devices.setAngleLimits(limits.min, limits.max);
        }
        devices.update(engine.unscaledDeltaTime(), engine.input());
        engine.frame();
        return true;
    };

    int status = kExitOk;
    if (runner_) {
        status = runner_(engine, runFrame);
    } else if (scripted) {
        ScriptDriver driver(engine, snapshot, {runFrame, [&](const std::filesystem::path& f) {
                                                   if (options_.headless) drawFrame();
                                                   return display.screenshot(f);
                                               }});
        status = driver.run(script);
        if (status != kExitOk) std::cerr << driver.failure() << '\n';
    } else {
        while (!engine.quitRequested() && runFrame()) {
        }
    }
    engine.world().broadcastApplicationQuit();
    prefs.flush();
    return status;
}

}  // namespace app
