#pragma once

#include <optional>
#include <vector>

namespace framewell {

struct PanelRect {
    int x;
    int y;
    int width;
    int height;
    bool operator==(const PanelRect&) const = default;
};

struct PanelPoint {
    int x;
    int y;
    bool operator==(const PanelPoint&) const = default;
};

// Where the popover panel opens, and how tall it may be there. Anchored to the tray icon when the host
// tells where it is: centred under it when the icon sits in the upper half of the screen (a top panel),
// above it otherwise (a bottom panel). Hosts that give no geometry (most StatusNotifier hosts) get the
// panel at the pointer, by the same rule.
//
// The panel takes its preferred height when that fits between the anchor and the far edge of `screen`
// (the available area of the screen that holds the anchor), and otherwise only the room there: its
// findings scroll, and the tray bar stays uncovered even where the bar reserves no space of its own.
// Only a screen too short for `minimumHeight` on that side gets a panel kept inside the screen over the
// anchor, so that its header and its footer can both be reached.
struct PanelPlacement {
    static constexpr int gap = 4;

    static PanelRect place(std::optional<PanelRect> icon, PanelPoint pointer, PanelRect screen, int width,
                           int preferredHeight, int minimumHeight);

    // What a window system that places the panel itself (as a window with a title, on the screen the user
    // works on) may take of a screen beside it: its bars, which the application cannot see there, and the
    // title bar it adds.
    static constexpr int placedAllowance = 96;
    // The height of a panel that the window system places on one of screens of `screenHeights` (their
    // available heights; the application cannot tell which): the preferred height where it fits on the
    // shortest with the allowance, else what fits, but never below `minimumHeight`.
    static int placedHeight(const std::vector<int>& screenHeights, int preferredHeight, int minimumHeight);
};

} // namespace framewell
