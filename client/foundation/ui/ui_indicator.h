#pragma once

#include <cstdint>

#include "client/foundation/ui/ui_element.h"

namespace ostrel {

// An element that draws its rectangle with the pen and brush of its drawing
// context. It carries two colours for the code that sets up that context.
class UIIndicator : public UIElement {
public:
    static constexpr std::uint32_t kDarkGrey = 0x3F3F3F;  // 0xBBGGRR, 63 each

    void draw() override;

    std::uint32_t getColour1() const { return colour1_; }
    void setColour1(std::uint32_t colour) { colour1_ = colour; }
    std::uint32_t getColour2() const { return colour2_; }
    void setColour2(std::uint32_t colour) { colour2_ = colour; }

private:
    std::uint32_t colour1_ = kDarkGrey;
    std::uint32_t colour2_ = kDarkGrey;
};

}  // namespace ostrel
