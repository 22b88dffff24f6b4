// The framework backends' calls on a real Mac. Built by the Darwin cross build, run only on a Mac (the
// hosted runner of .github/workflows/macos.yml, or a developer's): what cannot be proved by linking.
#include "services/macos/MacFrameworks.h"

#include "services/icu/IcuDateFormatter.h"
#include "services/macos/CoreFoundationDates.h"
#include "services/macos/MacSingleInstance.h"
#include "services/macos/PreferencesCalls.h"
#include "services/macos/PreferencesDefaults.h"
#include "services/macos/ReopenEvents.h"
#include "tests/support/ScopedEnvironment.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using testing::ScopedEnvironment;

bool inWindowServerSession() {
    return !MacFrameworks::graphicalSessionUnavailable();
}

TEST(MacFrameworks, SeesTheSessionsApplicationsAndDisplays) {
    if (!inWindowServerSession()) {
        GTEST_SKIP() << "no window server session: " << *MacFrameworks::graphicalSessionUnavailable();
    }
    const std::vector<RunningApplication> apps = MacFrameworks::workspace()->runningApplications();
    const auto dock = std::ranges::find_if(
        apps, [](const RunningApplication& app) { return app.bundleIdentifier == "com.apple.dock"; });
    ASSERT_NE(dock, apps.end()) << "the Dock runs in every session";
    EXPECT_GT(dock->pid, 0);
    EXPECT_TRUE(dock->bundleURL);
    EXPECT_EQ(MacFrameworks::workspace()->applicationWithPid(::getpid()), std::nullopt)
        << "a test program is no registered application";

    const auto displays = MacFrameworks::displays();
    const ActiveDisplayList list = displays->activeDisplayList(16);
    EXPECT_EQ(list.error, 0);
    EXPECT_FALSE(list.ids.empty());
}

// A domain of the tests' own, written over on every run; the app's is never touched.
TEST(MacFrameworks, PreferencesKeepBothTypesInTheirDomain) {
    const std::string domain = "com.veldtcraft.framewell.tests";
    PreferencesDefaults defaults(std::make_unique<PreferencesCalls>(), domain);
    defaults.setBool("framewell.quietWhenClear", false);
    defaults.setStringArray("framewell.mutedNames", {"zoom.us", "Bildschirmfreigabe \u00e9"});
    PreferencesDefaults again(std::make_unique<PreferencesCalls>(), domain);
    EXPECT_EQ(again.boolValue("framewell.quietWhenClear"), false);
    EXPECT_EQ(again.stringArrayValue("framewell.mutedNames"),
              (std::vector<std::string>{"zoom.us", "Bildschirmfreigabe \u00e9"}));
    EXPECT_EQ(again.boolValue("framewell.mutedNames"), std::nullopt);
    defaults.setBool("framewell.quietWhenClear", true);
    EXPECT_TRUE(again.changedElsewhere());
    EXPECT_EQ(again.boolValue("framewell.quietWhenClear"), true);
}

// The report's date comes from CoreFoundation on the Mac and from ICU on Linux: the same styles (medium
// date, short time) in the same locale and zone give the same text. Apple's ICU and Homebrew's may differ
// in a release's data (the narrow no-break space before "PM" came with CLDR 42): a difference here says
// which, and docs/macos.md says what to do.
TEST(MacFrameworks, CoreFoundationDatesReadAsIcuDates) {
    const auto moment = std::chrono::system_clock::time_point(std::chrono::seconds(1797689100)); // 14:05 UTC
    struct Case {
        const char* locale;
        const char* zone;
    };
    for (const Case& c : {Case{"en_US", "UTC"}, Case{"en_GB", "Europe/London"},
                          Case{"de_DE", "Europe/Berlin"}, Case{"fr_FR", "Asia/Tokyo"}}) {
        SCOPED_TRACE(c.locale);
        ScopedEnvironment all("LC_ALL", std::nullopt);
        ScopedEnvironment time("LC_TIME", std::nullopt);
        ScopedEnvironment lang("LANG", std::string(c.locale) + ".UTF-8");
        ScopedEnvironment zone("TZ", c.zone);
        const std::string icu = IcuDateFormatter().mediumDateShortTime(moment);
        if (icu.empty()) {
            GTEST_SKIP() << "ICU's i18n library is not where the loader looks (DYLD_FALLBACK_LIBRARY_PATH)";
        }
        CoreFoundationDates dates(c.locale, c.zone);
        EXPECT_EQ(dates.mediumDateShortTime(moment), icu);
        EXPECT_FALSE(dates.shortTime(moment).empty());
        EXPECT_EQ(dates.mediumTime(moment + 9s).size() > dates.shortTime(moment).size(), true);
    }
    EXPECT_FALSE(MacFrameworks::dates()->mediumDateShortTime(moment).empty()) << "the user's own region";
}

// Installed and removed on the main thread, with or without a run loop; what a reopen event then does is
// a thing to try by hand (docs/macos.md): a test program is no bundle that LaunchServices reopens.
TEST(ReopenEvents, TakesTheEventAndGivesItBack) {
    int reopened = 0;
    {
        ReopenEvents events([&] { ++reopened; });
    }
    ReopenEvents again([&] { ++reopened; });
    EXPECT_EQ(reopened, 0);

    // LaunchServices keeps one copy: every launch is the first, and serves the event.
    MacSingleInstance instance;
    EXPECT_EQ(instance.role(), SingleInstance::Role::first);
    EXPECT_TRUE(instance.note().empty());
    EXPECT_NE(instance.serve([&](const LaunchContext&) { ++reopened; }), nullptr);
}

} // namespace
} // namespace framewell
