#pragma once

#include <optional>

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

// Where the popover panel opens. Anchored to the tray icon when the host tells where it is: centred
// under it when the icon sits in the upper half of the screen (a top panel), above it otherwise (a
// bottom panel). Hosts that give no geometry (most StatusNotifier hosts) get the panel at the pointer,
// by the same rule. The result is always kept inside `screen` (the available area of the screen that
// holds the anchor); a panel taller than the screen is aligned to its top.
struct PanelPlacement {
    static constexpr int gap = 4;

    static PanelPoint place(std::optional<PanelRect> icon, PanelPoint pointer, PanelRect screen, int width,
                            int height);
};

} // namespace framewell
