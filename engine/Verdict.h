#pragma once

#include "model/DiagnosticSnapshot.h"

namespace framewell {

// The overall verdict from what a scan found, first rule that applies: a blocking display issue blocks;
// a busy capture daemon, a running screen cast, an active finding, any display issue, or a check that
// applies to the machine but
// could not look (the process table, the capture service, the display list, the system profiler) ask the
// user to watch; else all is clear. Active findings alone never block. A check the machine's platform does
// not have (notApplicable) or that Framewell has no check for there yet (notChecked) asks nothing.
WatchSeverity overallVerdict(const DiagnosticSnapshot& found);

} // namespace framewell
