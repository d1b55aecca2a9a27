#pragma once
// The number on a map level button, drawn in the world over the button's face. It reads the
// number from the name of its parent's parent (the button object, "Level" followed by the number)
// and is hidden while the button is locked.

#include <string>

#include "engine/Drawable.h"
#include "engine/Graphics.h"
#include "engine/Handle.h"

namespace map {

class MapLevel;

// The number in a button's name ("Level12" gives 12); 0 when the rest is not a number.
int levelNumberFromName(const std::string& name);

class MapLevelNumber : public engine::Drawable {
public:
    // World units from the top of a digit to the bottom.
    float FontSize = 0.42f;
    engine::Color TextColor = engine::kWhite;
    engine::Color OutlineColor = engine::Color::rgba(20, 40, 110, 230);

    int number() const { return number_; }
    const std::string& text() const { return text_; }

    void draw(engine::Graphics& g) override;

protected:
    void awake() override;

private:
    // The button this number sits on, found once rather than on every frame.
    const MapLevel* level();

    engine::Handle<const MapLevel> level_;
    int number_ = 0;
    std::string text_;
};

}  // namespace map
