#include "PanelPlacement.h"

#include <algorithm>

namespace framewell {

namespace {

int clampInto(int value, int low, int length, int extent) {
    int high = low + length - extent;
    return high < low ? low : std::clamp(value, low, high);
}

} // namespace

PanelPoint PanelPlacement::place(std::optional<PanelRect> icon, PanelPoint pointer, PanelRect screen,
                                 int width, int height) {
    if (icon && (icon->width <= 0 || icon->height <= 0)) {
        icon.reset();
    }
    PanelRect anchor = icon.value_or(PanelRect{.x = pointer.x, .y = pointer.y, .width = 0, .height = 0});

    int anchorMiddleY = anchor.y + anchor.height / 2;
    bool below = anchorMiddleY < screen.y + screen.height / 2;
    int x = anchor.x + anchor.width / 2 - width / 2;
    int y = below ? anchor.y + anchor.height + gap : anchor.y - gap - height;

    return PanelPoint{
        .x = clampInto(x, screen.x, screen.width, width),
        .y = clampInto(y, screen.y, screen.height, height),
    };
}

} // namespace framewell
