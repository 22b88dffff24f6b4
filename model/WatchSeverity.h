#pragma once

namespace framewell {

// The three ordered verdict levels. The built-in comparisons of a scoped enumeration compare the
// underlying raw values, which is exactly the order clear < watch < blocking.
enum class WatchSeverity : int {
    clear = 0,
    watch = 1,
    blocking = 2,
};

} // namespace framewell
