#pragma once

#include "client/foundation/pictures/pixel_plane.h"
#include "client/foundation/ui/ui_element.h"

namespace ostrel {

// An element that draws its rectangle with the pen and brush its drawing
// context holds. It carries two colours for the code that sets up that
// context; drawing itself does not read them.
class UIIndicator : public UIElement {
public:
    static constexpr ColorRef kDarkGrey = rgbColor(63, 63, 63);

    void draw() override;

    ColorRef getColour1() const { return colour1_; }
    void setColour1(ColorRef colour) { colour1_ = colour; }
    ColorRef getColour2() const { return colour2_; }
    void setColour2(ColorRef colour) { colour2_ = colour; }

private:
    ColorRef colour1_ = kDarkGrey;
    ColorRef colour2_ = kDarkGrey;
};

}  // namespace ostrel
