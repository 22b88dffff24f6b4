#pragma once

#include <string>
#include <vector>

namespace framewell {

// The environment that an outside tool starts with, built from this program's own. Not passed whole: ps
// reads PS_PERSONALITY, PS_FORMAT, COLUMNS and LINES, which change, cut or empty what it prints (a table
// cut to 7 columns of command names hides every app from the catalog). What the tool gets:
// - PATH: a fixed system path, for tools that start helpers of their own;
// - HOME, as it is;
// - LC_CTYPE: the character set the user reads names in (LC_ALL, else LC_CTYPE, else LANG), without which
//   ps prints every non-ASCII byte of a name as "?"; LOCPATH, as it is, where that locale may come from.
//   No LC_ALL or LANG: those would also set LC_NUMERIC, and a ps that formats its %CPU column by the
//   locale (the Mac's does) would then print a decimal comma that the reader rejects.
// Reads the environment with getenv, so call it before other threads may change the environment.
std::vector<std::string> toolEnvironment();

} // namespace framewell
