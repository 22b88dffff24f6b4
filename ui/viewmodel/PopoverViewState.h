#pragma once

#include "QuitProgress.h"

namespace framewell {

// The popover's own transient state. It lives as long as the view that holds it (which the tray item
// and the results window keep for the life of the process) and is never persisted.
struct PopoverViewState {
    bool copied = false;            // "Copied!" shows while true
    bool showStandby = false;       // the standby group is open; kept while the group is absent
    bool showMuted = false;         // the muted apps' group is open; kept while nothing is muted
    bool showBrowserTips = false;   // the tips group is open; reopened every time the view comes on screen
    bool showRecentChanges = false; // the recent-changes group is open; closed until the user opens it
    QuitProgress quitting;

    // The view came on screen (the panel opened, or the results window was shown).
    void appeared() { showBrowserTips = true; }
};

} // namespace framewell
