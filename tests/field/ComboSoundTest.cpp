// The combo count plays the combo clip of its size: count − 1 up to clip 4, clip 3 once more from
// six in a row, nothing below one or while the field's sounds are off.

#include <gtest/gtest.h>

#include "support/RecordingSound.h"

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "field/mainscript.h"
#include "flow/SoundBase.h"

namespace field {
namespace {


TEST(ComboSoundTest, EachCountPlaysItsComboClips) {
    engine::EngineConfig config;
    config.assetDir = GLIMMER_SOURCE_ASSETS;
    engine::Engine eng(config);
    testsupport::RecordingSound out;
    flow::SoundBase::setOutput(&out);
    auto* bank = eng.world().createObject("SoundBase")->addComponent<flow::SoundBase>();
    auto* controller = eng.world().createObject("Main Camera")->addComponent<mainscript>();
    ASSERT_GE(bank->combo.size(), 5u);
    const auto clip = [bank](std::size_t i) { return bank->combo[i].path; };
    struct Case {
        int count;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {{0, {}}, {1, {clip(0)}}, {3, {clip(2)}}, {5, {clip(4)}}, {7, {clip(4), clip(3)}}};
    for (const Case& c : cases) {
        out.played.clear();
        controller->setComboCount(c.count);
        EXPECT_EQ(controller->ComboCount(), c.count);
        EXPECT_EQ(out.played, c.expected) << c.count;
    }
    controller->noSound = true;
    out.played.clear();
    controller->setComboCount(4);
    EXPECT_TRUE(out.played.empty());
    flow::SoundBase::setOutput(nullptr);
}

}  // namespace
}  // namespace field
