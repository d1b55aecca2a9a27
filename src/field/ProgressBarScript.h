#pragma once
// The score bar of the head-up display. The field controller hands it the score fraction every
// frame; the bar fills linearly and is full at the three-star score. Its children "Star1" and
// "Star2" mark the one- and two-star scores at their whole-number percentage of the three-star
// score (the third threshold is the bar's end).

#include <optional>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Registry.h"

namespace engine {
class Slider;
}

namespace field {

class ProgressBarScript : public engine::Component {
public:
    // The bar of the scene (the registry's, from its start on), or nullptr.
    static ProgressBarScript* Instance();

    engine::Handle<engine::Slider> slider;
    float maxWidth = 0;  // the slider's value when the bar starts, taken as full

    // Local x of a star mark on a bar `width` wide: its integer percentage of star3 along the bar,
    // measured from the bar's centre (the left end when star3 is 0).
    static float markX(float width, int star, int star3);

    void UpdateDisplay(float x);
    // Puts "Star1" and "Star2" at their thresholds; called when the bar starts.
    void PlaceStarMarks();

protected:
    void start() override;
    void onDestroy() override;

private:
    std::optional<engine::Registry::Entry<ProgressBarScript>> instanceEntry_;
};

}  // namespace field
