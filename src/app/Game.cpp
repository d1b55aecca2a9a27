#include "app/Game.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Script.h"
#include "app/ScriptDriver.h"
#include "content/GameScene.h"
#include "content/Lamps.h"
#include "content/LayoutCheck.h"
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
#include "engine/KeyboardFocus.h"
#include "engine/Pressable.h"
#include "engine/PointerDevices.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Snapshot.h"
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
    // The keyboard's focus: the focused pressable's object while the focus frame shows.
    snapshot.setField("focus", [] {
        const engine::Pressable* p = engine::KeyboardFocus::shown() ? engine::KeyboardFocus::focused() : nullptr;
        return p ? engine::Json(p->gameObject().name()) : engine::Json(nullptr);
    });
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

// The window's place and size, kept from one run to the next.
constexpr const char* kWindowKeys[4] = {"WindowX", "WindowY", "WindowWidth", "WindowHeight"};

std::optional<engine::WindowPlacement> rememberedPlacement(engine::PreferenceStore& prefs) {
    engine::WindowPlacement p;
    p.x = prefs.getInt(kWindowKeys[0], 0);
    p.y = prefs.getInt(kWindowKeys[1], 0);
    p.width = prefs.getInt(kWindowKeys[2], 0);
    p.height = prefs.getInt(kWindowKeys[3], 0);
    if (p.width < 320 || p.height < 320 || p.width > 16384 || p.height > 16384) return std::nullopt;
    return p;
}

void rememberPlacement(engine::PreferenceStore& prefs, const engine::WindowPlacement& p) {
    prefs.setInt(kWindowKeys[0], p.x);
    prefs.setInt(kWindowKeys[1], p.y);
    prefs.setInt(kWindowKeys[2], p.width);
    prefs.setInt(kWindowKeys[3], p.height);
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
    if (!options_.headless && !options_.sizeGiven) {
        displayConfig.placement = rememberedPlacement(engine.prefs());
        displayConfig.sizeToDesktop = true;
    }
    if (auto icon = engine.resources().findFile("icons/glimmer-pop", {".svg", ".png"})) displayConfig.icon = *icon;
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
    content::addLayoutSnapshotField(snapshot, engine.world());

    auto& prefs = engine.prefs();
    std::string firstScene = content::kMapScene;
    if (options_.level) {
        prefs.setInt("OpenLevel", *options_.level);
        prefs.flush();
        firstScene = content::kGameScene;
    } else if (levelText) {
        const int level = prefs.getInt("OpenLevel", 1);
        prefs.setInt("OpenLevel", level);
        prefs.flush();
        engine.resources().overrideText("Levels/" + std::to_string(level), *levelText);
        firstScene = content::kGameScene;
    }
    engine.world().loadScene(firstScene);
    engine.world().applyPendingLoad();

    auto runFrame = [&] {
        if (display.isOpen() && !display.headless()) {
            if (!display.pumpEvents(engine.input())) return false;
            forwardLifecycle(display, engine.world());
            // F11 and Alt+Enter switch the window itself; keep the setting in step so the next run
            // opens the same way.
            if (display.fullscreen() != flow::SettingsPanel::fullscreenOn()) {
                prefs.setInt(flow::SettingsPanel::kFullscreenKey, display.fullscreen() ? 1 : 0);
                prefs.flush();
            }
        }
        // The keys and the gamepad aim while a level is in play with no panel over it; otherwise
        // they move the focus through the buttons.
        engine::PointerDevices& devices = display.pointerDevices();
        const bool aiming = content::keysAim(engine.world());
        devices.setAimEnabled(aiming, engine.input());
        engine::KeyboardFocus::setEnabled(!aiming && content::keysNavigate(engine.world()));
        // The keyboard and gamepad aim turns around the catapult of the game in play.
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
        DriverHooks hooks;
        hooks.runFrame = runFrame;
        hooks.screenshot = [&](const std::filesystem::path& f) {
            if (options_.headless) drawFrame();
            return display.screenshot(f);
        };
        hooks.key = [&](const std::string& name, bool down) { display.pointerDevices().key(name, down, engine.input()); };
        ScriptDriver driver(engine, snapshot, hooks);
        status = driver.run(script);
        if (status != kExitOk) std::cerr << driver.failure() << '\n';
    } else {
        while (!engine.quitRequested() && runFrame()) {
        }
    }
    engine.world().broadcastApplicationQuit();
    if (auto placement = display.windowedPlacement()) rememberPlacement(prefs, *placement);
    prefs.flush();
    return status;
}

}  // namespace app
