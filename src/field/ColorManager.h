#pragma once
// Recolours a ball (by colour, keeping a plain kind; or by number, re-showing the current kind's
// picture; or to a random colour still in play) and ends a ball that has left every parent and
// fallen off the bottom of the screen, so a falling ball that misses the catchers is simply gone.

#include "engine/Component.h"
#include "field/GameTypes.h"

namespace field {

class ColorManager final : public engine::Component {
public:
    // The height at or below which a parentless ball is removed (no score).
    static constexpr float kRemoveBelowY = -16.0f;
    // The colour (as an ItemColor or as its number) last set.
    int BallType = 0;

    // The ball takes the first plain kind of that colour from the item table.
    void SetColor(ItemColor color);
    // Records the colour number and shows the picture of the ball's current kind.
    void SetColor(int color);
    // Drops the decorations and takes the builder's kind for a random level colour.
    void ChangeRandomColor();

protected:
    void update() override;
};

}  // namespace field
