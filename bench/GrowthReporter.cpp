/*
 * Keeps the fastest time per benchmark and size while the console table prints, then judges the
 * step between each two neighbouring sizes. The verdict rests on the stored times, so the runs
 * have to be reported first; with none stored it passes.
 */
#include "GrowthReporter.h"

#include <cstdio>

namespace framewell::bench {

void GrowthReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Runs without an argument have no size to compare, and std::stoll would throw on their
        // empty string.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min" && !run.error_occurred &&
            !run.run_name.args.empty()) {
            timeBySize_[run.run_name.function_name][std::stoll(run.run_name.args)] =
                run.GetAdjustedRealTime();
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

bool GrowthReporter::reportGrowth() const {
    bool linear = true;
    std::printf("\nGrowth (time ratio for the size ratio; at most %.1fx the size ratio passes):\n", slack_);
    for (const auto& [name, times] : timeBySize_) {
        // The map sorts sizes ascending, so previous is the next smaller size; a single size
        // yields no pair.
        for (auto next = times.begin(), previous = next++; next != times.end(); previous = next++) {
            const double sizeRatio = double(next->first) / double(previous->first);
            const double timeRatio = next->second / previous->second;
            const bool ok = timeRatio <= sizeRatio * slack_;
            linear = linear && ok;
            std::printf("  %-22s %7lld -> %7lld rows: %5.1fx time for %4.1fx rows  %s\n", name.c_str(),
                        static_cast<long long>(previous->first), static_cast<long long>(next->first),
                        timeRatio, sizeRatio, ok ? "ok" : "NOT LINEAR");
        }
    }
    return linear;
}

} // namespace framewell::bench
