#pragma once

#include "model/ProcessRow.h"

#include <optional>
#include <vector>

namespace framewell {

// The process table of a platform that gives it without running a tool, as rows ready for the scan. Where
// a machine has none, the scan runs /bin/ps and parses what it prints.
class ProcessTableSource {
public:
    virtual ~ProcessTableSource() = default;

    // Every process running now: its pid, its command as a full path where the platform can tell it, how
    // long it has run, and its %CPU over recent seconds (not over its whole life). Nothing when the table
    // could not be read; a process that ended while it was read is left out. May wait (the backend says
    // how long at most) when it has no recent reading to measure the CPU against. Any thread; one read at
    // a time.
    virtual std::optional<std::vector<ProcessRow>> read() = 0;

    // The program is on its way out: a read that waits ends at once and gives nothing (a table that could
    // not be read), and so does every read after. A source whose reads never wait needs to do nothing.
    // Any thread.
    virtual void stop() {}
};

} // namespace framewell
