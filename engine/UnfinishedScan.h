#pragma once

#include "model/DiagnosticSnapshot.h"
#include "PlatformProfile.h"

#include <chrono>

namespace framewell {

// What can be said at `at` of a machine whose scan has not finished: nothing was looked at. Every check
// that applies to the machine of `profile` could not run, nothing is found, and the verdict is watch, so
// that a reader who waits on scans (`framewell --watch`) is told, never left with the clear of an earlier
// scan. `castService`: the machine has a cast service. A cast service that `last` (the snapshot published
// before) found not there to ask stays so: its absence is no wait.
DiagnosticSnapshot unfinishedScan(const PlatformProfile& profile, bool castService,
                                  const DiagnosticSnapshot& last, std::chrono::system_clock::time_point at);

} // namespace framewell
