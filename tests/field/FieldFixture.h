#pragma once
// Shared by the field tests: level texts made in code and opening them in the real game scene.

#include <string>

#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"

namespace field::testing {

// `rows` grid rows of 11 codes, `code(r, c)` giving each (0: empty).
template <class Code>
std::string gridRows(int rows, Code code) {
    std::string text;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 11; ++c) text += std::to_string(code(r, c)) + (c < 10 ? " " : "\n");
    return text;
}

// Opens `text` as the level in play in the "game" scene and runs its first frame.
inline void openLevelText(engine::Engine& eng, const std::string& text) {
    eng.prefs().setInt("OpenLevel", 3);
    eng.resources().overrideText("Levels/3", text);
    content::registerScenes(eng.world());
    eng.world().loadScene(content::kGameScene);
    eng.world().applyPendingLoad();
    eng.frame();
}

}  // namespace field::testing
