#pragma once

#include "model/DiagnosticSnapshot.h"
#include "services/Services.h"

#include <functional>
#include <set>
#include <string>

namespace framewell {

struct ProcessRow;

// The one diagnosis of the machine: process table, catalog matching, display checks and the verdict.
// Reads nothing but its argument and the machine services, so it may run on any thread; the engine calls
// it on its scan queue.
class CulpritScan {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit CulpritScan(MachineServices machine, Clock clock = &std::chrono::system_clock::now);

    DiagnosticSnapshot performScan(const std::set<std::string>& muted) const;

    // At or above this %CPU the screen-capture daemon counts as busy.
    static constexpr double replaydBusyThreshold = 0.35;

private:
    MachineServices machine_;
    Clock clock_;
};

} // namespace framewell
