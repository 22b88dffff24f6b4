#pragma once

#include <string>
#include <vector>

namespace framewell {

// One catalog entry: how to recognise an app from its lower-cased command path and what to tell the user.
struct KnownWatcher {
    std::vector<std::string> matchSubstrings; // lower case
    std::string displayName;
    double activeCpuThreshold;        // %CPU at or above which a matching process counts as active
    bool activeWhenCaptureDaemonBusy; // active whenever the capture daemon is busy
    std::string explanation;
    std::string fixHint;
};

// The 14 known screen-capture, screen-sharing and remote-desktop apps of a Mac. Order matters: a process is
// matched from the first entry to the last and only the first usable match counts.
const std::vector<KnownWatcher>& knownWatchers();

// The screen recorders, calls that share the screen and remote-desktop servers that Linux users run,
// matched on the paths that Linux's process table shows: distribution packages, Flatpak apps (by their
// application id, which their path names), snaps (/snap/NAME/) and AppImages (mounted under /tmp).
const std::vector<KnownWatcher>& linuxWatchers();

} // namespace framewell
