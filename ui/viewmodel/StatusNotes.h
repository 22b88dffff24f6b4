#pragma once

#include "model/DiagnosticSnapshot.h"

#include <optional>
#include <string>

namespace framewell {

// The quiet lines that tell what the verdict's own texts do not, in the words of the snapshot's platform:
// shown under the status in the panel, and in the tray's tooltip.
struct StatusNotes {
    // What the tray icon's count counts, while it shows one: "14 on the icon: 1 display problem and 13
    // apps to check". Nothing where the headline says it all: a count of 1 for the display problem it
    // names (or nothing counted at all, which still shows 1).
    static std::optional<std::string> countMeaning(const DiagnosticSnapshot& snapshot);

    // Why the screen casts could not be looked at, on a machine that has a cast service; nothing while it
    // answers (and on a Mac).
    static std::optional<std::string> castsNote(const DiagnosticSnapshot& snapshot);
};

} // namespace framewell
