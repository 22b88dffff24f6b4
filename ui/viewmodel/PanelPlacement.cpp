/*
 * Computes the panel's rectangle or height from plain integers, with no window system involved.
 * Placement picks the side of the anchor facing the screen's middle, measures the room there, fits
 * the height to it and only then derives the position, because a panel above its anchor starts at
 * a height-dependent y.
 */
#include "PanelPlacement.h"

#include <algorithm>

namespace framewell {

namespace {

int clampInto(int value, int low, int length, int extent) {
    int high = low + length - extent;
    // A panel larger than the screen starts at its low edge; std::clamp requires low not to exceed
    // high.
    return high < low ? low : std::clamp(value, low, high);
}

} // namespace

PanelRect PanelPlacement::place(std::optional<PanelRect> icon, PanelPoint pointer, PanelRect screen,
                                int width, int preferredHeight, int minimumHeight) {
    if (icon && (icon->width <= 0 || icon->height <= 0)) {
        icon.reset();
    }
    PanelRect anchor = icon.value_or(PanelRect{.x = pointer.x, .y = pointer.y, .width = 0, .height = 0});
    int screenBottom = screen.y + screen.height;

    int anchorMiddleY = anchor.y + anchor.height / 2;
    bool below = anchorMiddleY < screen.y + screen.height / 2;
    // The edge of the room on the anchor's side; a bar that reserves space lies outside `screen` already.
    int near =
        below ? std::max(anchor.y + anchor.height + gap, screen.y) : std::min(anchor.y - gap, screenBottom);
    // With a screen from y 24 to 800 and an icon from 0 to 24, near is 28 and room 772, so a
    // preferred 900 becomes 772.
    int room = below ? screenBottom - near : near - screen.y;

    int height = std::min(preferredHeight, room);
    if (height < minimumHeight) {
        height = std::min({preferredHeight, minimumHeight, screen.height});
    }
    int y = below ? near : near - height;
    int x = anchor.x + anchor.width / 2 - width / 2;

    return PanelRect{
        .x = clampInto(x, screen.x, screen.width, width),
        .y = clampInto(y, screen.y, screen.height, height),
        .width = width,
        .height = height,
    };
}

int PanelPlacement::placedHeight(const std::vector<int>& screenHeights, int preferredHeight,
                                 int minimumHeight) {
    int height = preferredHeight;
    for (int screen : screenHeights) {
        height = std::min(height, screen - placedAllowance);
    }
    // Heights 1080 and 768 with 700 preferred give 672. No screens give the preferred height, and
    // a minimum above the preferred height does not enlarge the panel.
    return std::max(height, std::min(minimumHeight, preferredHeight));
}

} // namespace framewell
