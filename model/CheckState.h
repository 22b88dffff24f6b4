#pragma once

namespace framewell {

// Whether one check of a scan could look at what it checks. A check that could not look found nothing
// because it did not see, which must never read as clear or idle.
enum class CheckState {
    read,       // it ran, and what it found is in the snapshot
    unreadable, // it applies to this machine but could not run (the tool failed, the service did not answer)
    notApplicable, // the machine has no such thing (a Linux machine has no system profiler): nothing to tell
    notChecked,    // the machine has it, but Framewell has no check for it there yet: told, never as idle
    notYetRead,    // the placeholder before the first scan
};

} // namespace framewell
