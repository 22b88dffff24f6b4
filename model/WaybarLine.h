#pragma once

#include "DiagnosticSnapshot.h"

#include <string>
#include <string_view>

namespace framewell {

// What a status bar shows of a snapshot: its verdict, and apart from it the watch that rests on nothing but
// a check that could not run (nothing found, the machine not seen).
enum class BarState { clear, watch, blocking, unchecked };
BarState barState(const DiagnosticSnapshot& snapshot);
// "clear", "watch", "blocking", "unchecked": the bar's CSS class.
std::string_view barStateName(BarState state);

// The snapshot as waybar's custom module reads it (`return-type: json`): one JSON object, on one line
// without a line feed, with
// - `text`: nothing when clear (a module with the plain format "{}" then hides), else how many things ask
//   for a look (active findings and display issues, as the tray's count), or a short word when nothing can
//   be counted;
// - `tooltip`: the headline, what the headline leaves out (display checks that could not run, the screen
//   casts), then one line per finding and display issue;
// - `class` and `alt`: barStateName.
// Waybar reads `text` and `tooltip` as Pango markup: the texts that come from the machine are escaped for
// it, each kept to one line.
std::string waybarLine(const DiagnosticSnapshot& snapshot);

} // namespace framewell
