#include "app/Game.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "app/Script.h"
#include "app/ScriptDriver.h"
#include "content/GameScene.h"
#include "content/Lamps.h"
#include "content/MapScene.h"
#include "content/Menus.h"
#include "content/SaveNotice.h"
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
#include "engine/TextFile.h"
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

// A level is about 2 KB; anything far larger is no level file.
constexpr std::size_t kMaxLevelFileBytes = 256u << 10;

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

// Whether a window can be shown: on a desktop Linux a display server must be named, unless the
// video driver was chosen explicitly.
bool displayAvailable() {
#if defined(__linux__) && !defined(__ANDROID__)
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
#else
    return true;
#endif
}

// SIGTERM (a closed session, `kill`) and SIGINT (Ctrl+C) end the run like a closed window: the
// frame in progress finishes, then the game saves and quits. The handler only records the signal.
volatile std::sig_atomic_t s_stopSignal = 0;

extern "C" void recordStopSignal(int signal) { s_stopSignal = signal; }

struct StopSignals {
    StopSignals() {
        s_stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = recordStopSignal;
        sigemptyset(&action.sa_mask);
        for (int signal : {SIGTERM, SIGINT}) sigaction(signal, &action, &previous[signal == SIGINT]);
    }
    ~StopSignals() {
        sigaction(SIGTERM, &previous[0], nullptr);
        sigaction(SIGINT, &previous[1], nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    struct sigaction previous[2] {};
};

}  // namespace

int Game::run() {
    StopSignals stopSignals;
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
        engine::TextFileRead read = engine::readTextFile(options_.levelFile, kMaxLevelFileBytes);
        if (read.ok && read.text.empty()) read = {false, {}, "the file is empty"};
        if (!read.ok) {
            std::cerr << "glimmer-pop: " << options_.levelFile.string() << ": cannot use it as a level file: " << read.error
                      << '\n';
            return kExitBadInput;
        }
        levelText = std::move(read.text);
    }

    if (!options_.headless && !displayAvailable()) {
        // SDL would fall back to an invisible offscreen window and run there unseen.
        std::cerr << "glimmer-pop: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                     "run with --headless, or choose a video driver with SDL_VIDEODRIVER\n";
        return kExitBadInput;
    }
    const std::filesystem::path dataDir = options_.dataDir.empty() ? defaultDataDir() : options_.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // The player's own folder: the store and the log are nobody else's to read.
    std::filesystem::permissions(dataDir, std::filesystem::perms::owner_all, ec);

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
    content::addSaveNoticeSnapshotField(snapshot, engine.world());

    auto& prefs = engine.prefs();
    std::string firstScene = content::kMapScene;
    if (options_.level && !engine.resources().loadText(field::LevelData::LevelResourcePath(*options_.level))) {
        std::cerr << "glimmer-pop: --level " << *options_.level << ": there is no such level (the levels are 1 to "
                  << content::shippedLevelCount(engine.world()) << ")\n";
        return kExitBadInput;
    }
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
        if (s_stopSignal != 0) {
            engine.requestQuit();
            return false;
        }
        if (display.isOpen() && !display.headless()) {
            if (!display.pumpEvents(engine.input())) return false;
            forwardLifecycle(display, engine.world());
        }
        // The keyboard and gamepad aim turns around the catapult of the game in play.
        engine::PointerDevices& devices = display.pointerDevices();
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
    if (const int signal = s_stopSignal; signal != 0) {
        engine::Log::info(std::string(signal == SIGINT ? "SIGINT" : "SIGTERM") + ": saved, quitting");
        // The shell's convention for a run ended by a signal; everything was saved first.
        return 128 + signal;
    }
    return status;
}

}  // namespace app
