#pragma once

#include "model/DiagnosticSnapshot.h"

namespace framewell {

// The overall verdict from what a scan found, first rule that applies: a blocking display issue blocks;
// a busy capture daemon, an active finding, any display issue or a process table that could not be read
// ask the user to watch; else all is clear. Active findings alone never block.
WatchSeverity overallVerdict(const DiagnosticSnapshot& found);

} // namespace framewell
