#pragma once

#include "DiagnosticSnapshot.h"

#include <string>

namespace framewell {

// The snapshot as one JSON object for support tools and scripts (`framewell --report --json`); the schema
// is documented in docs/report.md. Numbers are JSON numbers, written without locale. Texts are the
// records' own; JSON escapes control characters, and DEL and the C1 controls are escaped too, so the text
// is safe to print on a terminal and still parses back to the same strings. No line feed after the closing
// brace: indented by two spaces for a person, or all on one line for a reader of lines (`--watch`), which
// the escapes keep free of line feeds.
enum class JsonLayout { indented, oneLine };
std::string snapshotJson(const DiagnosticSnapshot& snapshot, JsonLayout layout = JsonLayout::indented);

// Raised with every change of the layout that a reader would have to know about.
inline constexpr int snapshotJsonSchemaVersion = 1;

} // namespace framewell
