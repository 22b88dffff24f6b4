#pragma once

#include "DiagnosticSnapshot.h"

namespace framewell {

// Whether a person who read `before` would learn something from `after`: its verdict or headline, the
// state of one of its checks, the capture daemon turning busy or idle, the screen casts running (or why
// they could not be read), which findings there are and whether each is active, or the display issues.
// Never the figures that move on every scan: the time of the scan, %CPU, uptimes, and the order of
// findings of equal rank. Both snapshots are of the same machine.
bool seenDifferently(const DiagnosticSnapshot& before, const DiagnosticSnapshot& after);

} // namespace framewell
