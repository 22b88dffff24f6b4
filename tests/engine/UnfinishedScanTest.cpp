#include "engine/UnfinishedScan.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

// A scan that has not finished looked at nothing: each check that applies reads as unable to look, and the
// verdict is never clear. A cast service that was not there to ask is no check that waits.
TEST(UnfinishedScan, EveryCheckThatAppliesCouldNotLook) {
    const auto at = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    const DiagnosticSnapshot none = DiagnosticSnapshot::placeholder(at, Platform::linuxDesktop);
    DiagnosticSnapshot withoutPipeWire = none;
    withoutPipeWire.captureService = CheckState::notChecked;
    withoutPipeWire.screenCasts = ScreenCastsReading{.problem = ScreenCastsProblem::noLibrary, .casts = {}};

    const DiagnosticSnapshot mac = unfinishedScan(PlatformProfile::of(Platform::mac), false, none, at);
    EXPECT_EQ(mac.overall, WatchSeverity::watch);
    EXPECT_EQ(mac.processTable, ProcessTableState::unreadable);
    EXPECT_EQ(mac.captureService, CheckState::unreadable);
    EXPECT_EQ(mac.displayList, CheckState::unreadable);
    EXPECT_EQ(mac.systemProfiler, CheckState::unreadable);
    EXPECT_EQ(mac.summaryHeadline(), "Could not read the list of running apps or the displays");
    EXPECT_TRUE(mac.checkedAt == at); // a time point has no printer the Mac's library offers for macOS 13

    const PlatformProfile& linuxProfile = PlatformProfile::of(Platform::linuxDesktop);
    const DiagnosticSnapshot waiting = unfinishedScan(linuxProfile, true, none, at);
    EXPECT_EQ(waiting.systemProfiler, CheckState::notApplicable);
    EXPECT_EQ(waiting.captureService, CheckState::unreadable);
    EXPECT_EQ(waiting.screenCasts->problem, ScreenCastsProblem::noAnswer);
    const DiagnosticSnapshot absent = unfinishedScan(linuxProfile, true, withoutPipeWire, at);
    EXPECT_EQ(absent.captureService, CheckState::notChecked);
    EXPECT_EQ(absent.screenCasts, withoutPipeWire.screenCasts);
    EXPECT_FALSE(unfinishedScan(linuxProfile, false, none, at).screenCasts);
}

} // namespace
} // namespace framewell
