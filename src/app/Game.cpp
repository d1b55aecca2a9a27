#include "app/Game.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "app/Script.h"
#include "app/ScriptDriver.h"
#include "app/WindowLoop.h"
#include "ads/AdObjects.h"
#include "content/EditorScene.h"
#include "content/GameScene.h"
#include "content/LevelEditor.h"
#include "content/LevelMeasure.h"
#include "content/Lamps.h"
#include "content/LayoutCheck.h"
#include "content/MapScene.h"
#include "content/Menus.h"
#include "content/SaveNotice.h"
#include "content/Scenes.h"
#include "engine/ArtCache.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Display.h"
#include "engine/Drawable.h"
#include "engine/FramePresenter.h"
#include "engine/FrameStats.h"
#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/KeyboardFocus.h"
#include "engine/Pressable.h"
#include "engine/PointerDevices.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Snapshot.h"
#include "engine/TextFile.h"
#include "field/LevelData.h"
#include "flow/SettingsPanel.h"
#include "flow/SoundBase.h"
#include "services/GameConfig.h"
#include "services/HttpClient.h"
#include "services/ServiceObjects.h"
#include "social/SocialObjects.h"
#include "services/ServicesConfig.h"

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
            case engine::LifecycleEvent::Paused:
                world.broadcastApplicationPause(true);
                // What the pause stored must survive the game being ended in the background.
                engine::engine().prefs().flush();
                break;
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
    std::string servicesError;
    const bool namedServices = !options_.config.empty();
    auto servicesConfig = services::loadServicesConfig(namedServices ? options_.config : services::defaultServicesFile(),
                                                       namedServices, servicesError);
    if (!servicesConfig) {
        std::cerr << "glimmer-pop: " << servicesError << '\n';
        return kExitBadInput;
    }
    services::GameConfig::setRunServices(std::move(*servicesConfig));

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
    const engine::FrameStats::Nanoseconds windowShownAt = engine::FrameStats::wallClockNow();
    // Headless runs make no sound: the dummy driver keeps the mixer's behaviour without a device.
    if (options_.headless && !std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Audio audio(&engine.resources());
    // A window shows its first frame before the sound device opens (the mixer's libraries, a
    // sound server's connection); music asked for meanwhile starts when it does. Scripted and
    // headless runs open it at once, as their sessions replay with it.
    const bool audioAfterFirstFrame = !options_.headless && !scripted && !runner_;
    // Nobody hears a headless run: a short buffer lets the dummy driver's mixing thread end within
    // a few milliseconds when the run does (a soak starts hundreds of runs).
    engine::AudioConfig audioConfig;
    if (options_.headless) audioConfig.bufferFrames = 256;
    if (!audioAfterFirstFrame) audio.open(audioConfig);
    flow::SoundBase::setOutput(&audio);
    struct OutputReset {
        ~OutputReset() { flow::SoundBase::setOutput(nullptr); }
    } outputReset;

    display.useCamera(&engine.camera());
    engine::Graphics graphics(display, engine.resources());
    // A window starts faster with the pictures it rasterised before; headless runs keep no files.
    if (!options_.headless) graphics.setArtCache(engine::ArtCache(engine::ArtCache::defaultFolder(), GLIMMER_VERSION));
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
        if (auto* bank = flow::SoundBase::Instance()) bank->PlayOneShot(bank->click);
    });
    engine::FramePresenter presenter(display, graphics, engine.drawList());
    bool drewThisFrame = false;
    // Headless, nobody sees the frames: they are drawn only for a screenshot.
    if (!options_.headless) engine.setRenderHook([&] { drewThisFrame = presenter.present() || drewThisFrame; });

    content::registerScenes(engine.world());
    content::createPersistentObjects(engine.world());
    services::createServiceObjects(engine.world());
    ads::createAdObjects(engine.world());
    social::createSocialObjects(engine.world());
    engine::Snapshot snapshot;
    addEngineFields(snapshot, engine);
    content::addGameSnapshotFields(snapshot, engine.world());
    content::addMapSnapshotFields(snapshot, engine.world());
    content::addLampSnapshotFields(snapshot, engine.world());
    content::addMenuSnapshotFields(snapshot);
    services::addServiceSnapshotFields(snapshot);
    ads::addAdSnapshotFields(snapshot);
    social::addSocialSnapshotFields(snapshot);
    content::addLayoutSnapshotField(snapshot, engine.world());
    content::addSaveNoticeSnapshotField(snapshot, engine.world());
    content::addEditorSnapshotFields(snapshot);
    content::LevelEditor::setAutoplay(content::autoplayBeside(argv0_));

    auto& prefs = engine.prefs();
    std::string firstScene = content::kMapScene;
    // A level file may stand for any level number (the test levels use 90 and up); without one the
    // level must be one the game ships.
    if (options_.level && !levelText && !engine.resources().loadText(field::LevelData::LevelResourcePath(*options_.level))) {
        std::cerr << "glimmer-pop: --level " << *options_.level << ": there is no such level (the levels are 1 to "
                  << content::shippedLevelCount(engine.world()) << ")\n";
        return kExitBadInput;
    }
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
        if (s_stopSignal != 0) {
            engine.requestQuit();
            return false;
        }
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
        // The editor's screens take the arrow and enter keys for themselves.
        const std::string& scene = engine.world().sceneName();
        const bool aiming = content::keysAim(engine.world()) && scene != content::kEditorScene &&
                            scene != content::kMyLevelsScene;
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
            if (options_.headless) presenter.presentWhole();
            return display.screenshot(f);
        };
        hooks.key = [&](const std::string& name, bool down) { display.pointerDevices().key(name, down, engine.input()); };
        ScriptDriver driver(engine, snapshot, hooks);
        status = driver.run(script);
        if (status != kExitOk) std::cerr << driver.failure() << '\n';
    } else {
        engine::FrameStats stats;
        if (options_.frameStats) stats.windowShown(windowShownAt);
        WindowLoop loop(engine, display);
        bool shownFirstFrame = false, audioOpened = !audioAfterFirstFrame;
        loop.run([&] {
            // The pass after the first frame was drawn (and timed) opens the sound device.
            if (shownFirstFrame && !audioOpened) {
                audioOpened = true;
                audio.open();
            }
            drewThisFrame = false;
            const bool more = runFrame();
            shownFirstFrame = shownFirstFrame || drewThisFrame;
            return more;
        }, [&] { return drewThisFrame; }, options_.frameStats ? &stats : nullptr);
        if (options_.frameStats) stats.print(std::cout);
    }
    engine.world().broadcastApplicationQuit();
    if (auto placement = display.windowedPlacement()) rememberPlacement(prefs, *placement);
    // Requests in flight (the quit's own "use_time" among them) get at most a second.
    if (services::HttpClient* http = services::HttpClient::Existing()) http->finish(1.0);
    prefs.flush();
    if (const int signal = s_stopSignal; signal != 0) {
        engine::Log::info(std::string(signal == SIGINT ? "SIGINT" : "SIGTERM") + ": saved, quitting");
        // The shell's convention for a run ended by a signal; everything was saved first.
        return 128 + signal;
    }
    return status;
}

}  // namespace app
