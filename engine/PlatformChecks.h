#pragma once

namespace framewell {

// Which of the scan's checks a machine of a platform has (PlatformProfile); the active display list
// applies to every machine. A check the machine has not is never run and never told: a Linux desktop has
// no system profiler, so its absence there is no failure (while on a Mac a profiler that cannot start is
// one).
struct PlatformChecks {
    bool captureDaemon;  // the screen-capture daemon's load, from the process table: a Mac's replayd
    bool systemProfiler; // virtual and wireless displays, from system_profiler's display report
};

} // namespace framewell
