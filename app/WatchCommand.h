#pragma once

#include "services/Services.h"

namespace framewell {

// What `framewell --watch` prints: the `--report --json` object on one line, or waybar's custom-module
// line (`--watch=waybar`).
enum class WatchFormat { json, waybar };

// Runs the engine on `machine` without a display, as the tray app does (the user's settings and catalog,
// the scans every 5 s), and prints one line at the first scan and again at each scan that a reader would
// see differently, flushed at once. A scan that has not finished after scanTimeLimit prints a line that
// says the machine was not checked, and a line on stderr. Returns the exit status: 0 when stopped by
// SIGTERM, SIGINT or SIGHUP, or when standard output's reader went (silently); 1, after one line on
// stderr, when a line could not be written otherwise. Called on the main thread, which it keeps.
int watch(MachineServices machine, WatchFormat format);

} // namespace framewell
