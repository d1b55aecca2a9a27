#pragma once
// The points a removed ball scored, drawn in the field where it was, rising a little and removed
// after one second.

#include <string>

#include "engine/Drawable.h"
#include "engine/Graphics.h"

namespace field {

class ScorePopup : public engine::Drawable {
public:
    static constexpr float kLifetime = 1.0f;
    // Creates the popup object at `pos` showing `value` in `color`.
    static engine::GameObject* make(engine::World& world, int value, engine::Vec3 pos, engine::Color color);

    std::string text;
    engine::Color color = engine::kWhite;

    void draw(engine::Graphics& g) override;

protected:
    void start() override;
    void update() override;

private:
    float born_ = 0;
};

}  // namespace field
