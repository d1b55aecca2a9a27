// Toasts: shown one at a time for the long duration, in the order asked for, on the real clock,
// kept across scene changes.

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "services/ToastUtil.h"

namespace services {
namespace {

TEST(ToastTest, ToastsShowInTurnForTheLongDuration) {
    engine::Engine eng;
    eng.world().registerScene("other", [](engine::World&) {});
    ToastUtil& toast = ToastUtil::Instance();
    EXPECT_TRUE(toast.toasts().empty());
    toast.showToast("Shared!");
    toast.showToast("Request sent");
    EXPECT_EQ(toast.toasts(), (std::vector<std::string>{"Shared!", "Request sent"}));
    engine::GameObject* text = eng.world().find("ToastText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getComponent<engine::Text>()->text(), "Shared!");
    eng.world().loadScene("other");
    eng.setTimeScale(0);  // a paused game still clears its toasts
    eng.runFrames(209);   // 3.48 s
    EXPECT_EQ(toast.toasts().size(), 2u);
    eng.runFrames(2);
    EXPECT_EQ(toast.toasts(), (std::vector<std::string>{"Request sent"}));
    EXPECT_EQ(eng.world().find("ToastText")->getComponent<engine::Text>()->text(), "Request sent");
    eng.runFrames(211);
    EXPECT_TRUE(toast.toasts().empty());
    EXPECT_EQ(eng.world().find("ToastBox"), nullptr);  // hidden
}

}  // namespace
}  // namespace services
