/*
 * Checks the replacements used where Apple's frameworks are not built in. Displays, running
 * applications, the login item and stored defaults must report failure or absence, so that callers
 * do not mistake them for a real reading. Dates are the exception: they are really formatted, in a
 * fixed English form and in the time zone set when the call is made.
 */
#include "services/macos/MacFrameworks.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using testing::ScopedEnvironment;

// What a build without Apple's frameworks answers in their place: each says it could not look, or keeps
// nothing, and never answers as a machine with nothing to report would.
TEST(FrameworkStandIns, NothingReadsAsAllClear) {
    auto displays = MacFrameworks::displays();
    const ActiveDisplayList list = displays->activeDisplayList(16);
    EXPECT_NE(list.error, 0) << "a display list that was never read must read as failed";
    EXPECT_TRUE(list.ids.empty());

    auto workspace = MacFrameworks::workspace();
    EXPECT_TRUE(workspace->runningApplications().empty());
    EXPECT_FALSE(workspace->applicationWithPid(::getpid()));

    auto loginItem = MacFrameworks::loginItem();
    EXPECT_FALSE(loginItem->registerItem());
    EXPECT_NE(loginItem->status(), LoginItemStatus::enabled);

    auto defaults = MacFrameworks::defaults();
    // Both writes are accepted without effect, and the reads below must find nothing stored.
    defaults->setBool("framewell.quietWhenClear", true);
    defaults->setStringArray("framewell.mutedNames", {"Zoom"});
    EXPECT_FALSE(defaults->hasValue("framewell.quietWhenClear"));
    EXPECT_FALSE(defaults->boolValue("framewell.quietWhenClear"));
    EXPECT_FALSE(defaults->stringArrayValue("framewell.mutedNames"));

    EXPECT_TRUE(MacFrameworks::graphicalSessionUnavailable());
}

TEST(FrameworkStandIns, DatesHaveOneFormInTheZoneOfTheMoment) {
    ScopedEnvironment zone("TZ", "UTC");
    auto dates = MacFrameworks::dates();
    const auto at = [](std::chrono::seconds sinceEpoch) {
        return std::chrono::system_clock::time_point(sinceEpoch);
    };
    const auto dec19 = at(1797688800s); // 2026-12-19 14:00 UTC
    struct Case {
        std::chrono::system_clock::time_point when;
        std::string date;
        std::string time;
        std::string withSeconds;
    };
    // The cases sit at the edges of the 12-hour clock: 14 hours before 14:00 is midnight, written
    // 12:00 AM, and 12:09:41 is past noon, so PM. Its short form is 12:09, as seconds are cut off
    // and not rounded.
    const std::vector<Case> cases = {
        {dec19 + 5min + 9s, "Dec 19, 2026, 2:05 PM", "2:05 PM", "2:05:09 PM"},
        {dec19 - 14h, "Dec 19, 2026, 12:00 AM", "12:00 AM", "12:00:00 AM"},
        {dec19 - 2h + 9min + 41s, "Dec 19, 2026, 12:09 PM", "12:09 PM", "12:09:41 PM"},
        {at(0s), "Jan 1, 1970, 12:00 AM", "12:00 AM", "12:00:00 AM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(dates->mediumDateShortTime(c.when), c.date);
        EXPECT_EQ(dates->shortTime(c.when), c.time);
        EXPECT_EQ(dates->mediumTime(c.when), c.withSeconds);
    }
    // In a POSIX zone string the sign is reversed, so JST-9 lies nine hours ahead of UTC and 14:05
    // becomes 23:05. The same dates object is used again, so it must not hold on to the earlier
    // zone.
    ScopedEnvironment later("TZ", "JST-9");
    EXPECT_EQ(dates->mediumDateShortTime(dec19 + 5min), "Dec 19, 2026, 11:05 PM");
}

} // namespace
} // namespace framewell
