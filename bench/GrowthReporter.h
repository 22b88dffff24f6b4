#pragma once

#include <benchmark/benchmark.h>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace framewell::bench {

// The console table, then for every benchmark that ran at several sizes how its time grew from one size
// to the next, from each size's "min" aggregate (the fastest repetition). Linear cost means the time grows as
// the size does; `slack` is how much more is tolerated (1.2: ten times the rows in at most twelve times the
// time).
class GrowthReporter : public benchmark::ConsoleReporter {
public:
    explicit GrowthReporter(double slack) : slack_(slack) {}

    void ReportRuns(const std::vector<Run>& runs) override;

    // Prints the ratios; false when some growth exceeded the size ratio times the slack.
    bool reportGrowth() const;

private:
    double slack_;
    std::map<std::string, std::map<std::int64_t, double>> timeBySize_; // benchmark -> size -> real time
};

} // namespace framewell::bench
