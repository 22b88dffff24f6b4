/*
 * Runs a table of elapsed-time texts through formatEtime and compares each result with a short
 * form, or with the unchanged input where no time can be read.
 */
#include "engine/EtimeFormat.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

TEST(FormatEtime, ShortFormsAndPassThrough) {
    // Smaller units are cut, not rounded: 59:59 gives 59m. Zero hours vanish after days
    // (3-00:05:06 gives 3d), but zero minutes stay after hours.
    const std::pair<const char*, const char*> cases[] = {
        {"00:42", "<1m"},
        {"05:10", "5m"},
        {"59:59", "59m"},
        {"01:00:00", "1h 0m"},
        {"12:34:56", "12h 34m"},
        {"00:07:00", "7m"},
        {"3-04:05:06", "3d 4h"},
        {"3-00:05:06", "3d"},
        {"12-23:59:59", "12d 23h"},
        {"07-21:28:18", "7d 21h"},
        {"123-01:00:00", "123d 1h"},
        {"3-abc", "3d"},
        {"", ""},
        {"abc", "abc"},
        {"1:2:3:4", "1:2:3:4"},
        {"x-01:02", "x-01:02"},
        {"ab:12", "ab:12"},
        {"01:ab:12", "01:ab:12"},
        {"-5:00", "<1m"},
        {"::05:10", "5m"},
        {"99999999999999999999:00", "99999999999999999999:00"},
    };
    // The quotes keep an empty input visible in a failure message.
    for (auto [input, expected] : cases) {
        EXPECT_EQ(formatEtime(input), expected) << '"' << input << '"';
    }
}

} // namespace
} // namespace framewell
