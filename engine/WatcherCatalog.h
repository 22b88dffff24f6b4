#pragma once

#include <string>
#include <vector>

namespace framewell {

// One catalog entry: how to recognise an app from its lower-cased command path (or its executable's) and
// what to tell the user. Whatever the entry says, a process that receives a screen cast (Linux's
// PipeWire) is active.
struct KnownWatcher {
    std::vector<std::string> matchSubstrings; // lower case
    std::string displayName;
    double activeCpuThreshold; // %CPU at or above which a matching process counts as active
    // Active whenever the capture daemon is busy: a Mac's replayd. Linux has no such daemon (its screen
    // casts tell which process captures), so no entry of Linux's sets it.
    bool activeWhenCaptureDaemonBusy = false;
    // Active whenever it runs, whatever its load or the daemon's: an app that captures the screen for as
    // long as it runs (a Mac's DisplayLink driver). The user's entries never set it.
    bool activeWhileRunning = false;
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
