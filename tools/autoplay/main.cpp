// Plays a shipped level headless with the automated player and prints the run as a script for the
// scripted driver: `glimmer-autoplay LEVEL [win|lose] [SEED]`. The summary goes to stderr.

#include <cstdio>
#include <iostream>
#include <string>

#include "AutoPlayer.h"
#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "flow/GameEvent.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: glimmer-autoplay LEVEL [win|lose] [SEED]\n";
        return 2;
    }
    const int level = std::stoi(argv[1]);
    const bool lose = argc > 2 && std::string(argv[2]) == "lose";
    engine::EngineConfig config;
    config.assetDir = GLIMMER_SOURCE_ASSETS;
    if (argc > 3) config.seed = std::stoull(argv[3]);
    engine::Log::setEnabled(false);
    engine::Engine eng(config);
    content::registerScenes(eng.world());
    content::createPersistentObjects(eng.world());
    eng.prefs().setInt("OpenLevel", level);
    eng.world().loadScene(content::kGameScene);
    eng.world().applyPendingLoad();
    while (flow::GameEvent::GameStatus() != flow::GameState::Playing && eng.unscaledTime() < 30) eng.frame();
    autoplay::AutoPlayer player(eng);
    const autoplay::PlayResult r = player.play(lose ? autoplay::Goal::Lose : autoplay::Goal::Win);
    std::cout << autoplay::AutoPlayer::script(r);
    std::cerr << "level " << level << ": " << r.finalState << " after " << r.shots.size() << " shots, score " << r.score
              << ", stars " << r.stars << "\n";
    return r.won != lose ? 0 : 1;
}
