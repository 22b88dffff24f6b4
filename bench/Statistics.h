/*
 * Median and average of a list of samples; neither checks for an empty list, so callers pass at
 * least one value.
 */
#pragma once

#include <algorithm>
#include <vector>

namespace framewell::bench {

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // {1, 2, 4, 10} gives (2 + 4) / 2 = 3.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) {
        sum += v;
    }
    return sum / static_cast<double>(values.size());
}

} // namespace framewell::bench
