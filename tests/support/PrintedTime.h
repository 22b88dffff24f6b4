#pragma once

#include <chrono>
#include <compare>
#include <cstdio>
#include <ctime>
#include <ostream>

namespace framewell::testing {

// A point in time for GoogleTest's comparisons: EXPECT_EQ(PrintedTime(a), PrintedTime(b)). GoogleTest
// would print a bare time_point through the standard library's chrono formatting, which reaches
// floating-point to_chars, and the Mac's libc++ has that only from macOS 13.4 on: such a test would not
// compile for macOS 13. This prints the time in UTC to the microsecond.
class PrintedTime {
public:
    explicit PrintedTime(std::chrono::system_clock::time_point when) : when_(when) {}
    auto operator<=>(const PrintedTime&) const = default;

    friend void PrintTo(const PrintedTime& time, std::ostream* out) {
        using namespace std::chrono;
        const auto since = time.when_.time_since_epoch();
        const auto seconds = floor<std::chrono::seconds>(since);
        const std::time_t whole = seconds.count();
        std::tm parts{};
        char text[64];
        if (::gmtime_r(&whole, &parts) == nullptr ||
            std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts) == 0) {
            *out << duration_cast<microseconds>(since).count() << " us after 1970";
            return;
        }
        char fraction[32];
        std::snprintf(fraction, sizeof fraction, ".%06lld",
                      static_cast<long long>(duration_cast<microseconds>(since - seconds).count()));
        *out << text << fraction << " UTC";
    }

private:
    std::chrono::system_clock::time_point when_;
};

} // namespace framewell::testing
