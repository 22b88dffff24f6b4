#pragma once

#include "ProcessRow.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace framewell {

// The process table in the text of the Mac's `ps -axo pid=,pcpu=,etime=,comm=`, for a table that a platform
// reads without that tool: written into a captured machine's ps.txt, which the table parser reads back
// into the same rows.

// Elapsed seconds as ps prints them: mm:ss, hh:mm:ss from an hour on, dd-hh:mm:ss from a day on (the days
// unpadded). A negative count is taken as 0.
std::string psElapsedTime(std::int64_t seconds);

// A command as a table line can hold it: every control character (a line break would start a forged
// row) and every byte that is not UTF-8 becomes U+FFFD, and so does a space or tab at its end (the line's
// end is trimmed when read); an empty command becomes "?". Idempotent.
std::string psCommandText(std::string_view command);

// %CPU as a table holds it: rounded to one decimal, as ps prints it.
double psCpuValue(double percent);

// One line per row, in the Mac's columns: pid, %CPU with one decimal, the elapsed time, the command (made
// into psCommandText). A row that came from psCpuValue and psCommandText, with an elapsed time of
// psElapsedTime, parses back into itself.
std::string psTableText(const std::vector<ProcessRow>& rows);

} // namespace framewell
