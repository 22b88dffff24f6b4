#pragma once

#include <cstddef>
#include <functional>
#include <optional>

namespace framewell {

// The three ordered verdict levels. The built-in comparisons of a scoped enumeration compare the
// underlying raw values, which is exactly the order clear < watch < blocking.
enum class WatchSeverity : int {
    clear = 0,
    watch = 1,
    blocking = 2,
};

constexpr int rawValue(WatchSeverity severity) { return static_cast<int>(severity); }

// Empty for any raw value other than 0, 1 or 2.
constexpr std::optional<WatchSeverity> watchSeverityFromRawValue(int raw) {
    if (raw < 0 || raw > 2) {
        return std::nullopt;
    }
    return static_cast<WatchSeverity>(raw);
}

} // namespace framewell
