#include "services/icu/IcuDateFormatter.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace framewell {
namespace {

// 2026-12-19 14:05:00 UTC
const auto moment = std::chrono::system_clock::time_point(std::chrono::seconds(1797689100));

struct Environment {
    const char* lang;
    const char* tz;
    const char* expected;
};

class IcuDates : public ::testing::TestWithParam<Environment> {};

// LC_ALL and LC_TIME both outrank LANG, so they are cleared for the LANG of the case to decide.
TEST_P(IcuDates, MediumDateShortTimeInTheUsersLocaleAndZone) {
    const Environment& e = GetParam();
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_TIME");
    ::setenv("LANG", e.lang, 1);
    ::setenv("TZ", e.tz, 1);
    EXPECT_EQ(IcuDateFormatter().mediumDateShortTime(moment), e.expected);
}

INSTANTIATE_TEST_SUITE_P(Locales, IcuDates,
                         ::testing::Values(Environment{"en_US.UTF-8", "UTC", "Dec 19, 2026, 2:05\u202fPM"},
                                           Environment{"en_GB.UTF-8", "UTC", "19 Dec 2026, 14:05"},
                                           Environment{"de_DE.UTF-8", "Europe/Berlin", "19.12.2026, 15:05"},
                                           Environment{"C", "America/New_York", "Dec 19, 2026, 9:05\u202fAM"},
                                           Environment{"fr_FR.UTF-8@euro", "Asia/Tokyo",
                                                       "19 d\u00e9c. 2026, 23:05"}),
                         [](const auto& info) {
                             // Test names allow no dots or hyphens, so "en_US.UTF-8" is cut to
                             // "en_US"; the first five characters must therefore differ between
                             // cases.
                             std::string name = std::string(info.param.lang).substr(0, 5);
                             return name == "C" ? std::string("C_locale") : name;
                         });

TEST(IcuDateFormatter, TimeAloneWithAndWithoutSecondsInTheUsersLocaleAndZone) {
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_TIME");
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"en_US.UTF-8", "3:05\u202fPM", "3:05:09\u202fPM"},
        {"de_DE.UTF-8", "15:05", "15:05:09"},
    };
    ::setenv("TZ", "Europe/Berlin", 1);
    for (const auto& [lang, expected, withSeconds] : cases) {
        ::setenv("LANG", lang, 1);
        EXPECT_EQ(IcuDateFormatter().shortTime(moment), expected) << lang;
        // Nine seconds are added because the moment falls on a full minute, and 00 would not show
        // that the seconds are really taken from it.
        EXPECT_EQ(IcuDateFormatter().mediumTime(moment + std::chrono::seconds(9)), withSeconds) << lang;
    }
}

// Plain American English is made from the C library's local time, without ICU: byte for byte ICU's text,
// in every style, for every locale that takes that path, in zones of every kind (whole, half and
// quarter hours, a half-hour daylight saving, the date line), at moments around midnight, noon, the
// changes of daylight saving and 2038.
TEST(IcuDateFormatter, EnglishFromTheCLibraryIsIcusTextByteForByte) {
    testing::ScopedEnvironment all("LC_ALL", std::nullopt);
    testing::ScopedEnvironment time("LC_TIME", std::nullopt);
    testing::ScopedEnvironment tzdir("TZDIR", std::nullopt);
    const std::optional<std::string> locales[] = {std::nullopt,  "C",     "POSIX",   "C.UTF-8",
                                                  "en_US.UTF-8", "en_US", "en.UTF-8"};
    const std::optional<std::string> zones[] = {std::nullopt,          "UTC",
                                                ":America/New_York",   "Europe/Berlin",
                                                "Asia/Kolkata",        "Asia/Kathmandu",
                                                "Australia/Lord_Howe", "Pacific/Chatham",
                                                "America/St_Johns",    "Pacific/Kiritimati"};
    const long long moments[] = {
        0,                      // 1970-01-01 00:00:00 UTC
        43200,                  // noon of that day
        1772953199,             // 2026-03-08 06:59:59 UTC: a second before New York's clocks go forward
        1772953200, 1792112400, // ... and as they do; 2026-10-25 01:00 UTC, as Berlin's go back
        1797689100,             // 2026-12-19 14:05:00 UTC
        1798761599,             // 2026-12-31 23:59:59 UTC
        2147483648,             // 2038-01-19 03:14:08 UTC, past a 32-bit time_t
        951825600,              // 2000-02-29 12:00:00 UTC
    };
    const IcuDateFormatter fast;
    const IcuDateFormatter icu(false);
    for (const auto& locale : locales) {
        testing::ScopedEnvironment lang("LANG", locale);
        for (const auto& zone : zones) {
            testing::ScopedEnvironment tz("TZ", zone);
            for (long long seconds : moments) {
                const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(seconds)) +
                                  std::chrono::milliseconds(999);
                SCOPED_TRACE("LANG=" + locale.value_or("(unset)") + " TZ=" + zone.value_or("(unset)") +
                             " at " + std::to_string(seconds));
                EXPECT_EQ(fast.mediumDateShortTime(when), icu.mediumDateShortTime(when));
                EXPECT_EQ(fast.shortTime(when), icu.shortTime(when));
                EXPECT_EQ(fast.mediumTime(when), icu.mediumTime(when));
            }
        }
    }
    testing::ScopedEnvironment lang("LANG", "en_US.UTF-8");
    testing::ScopedEnvironment tz("TZ", "Asia/Kathmandu");
    EXPECT_EQ(fast.mediumDateShortTime(moment), "Dec 19, 2026, 7:50\u202fPM") << "not two empty texts alike";
}

TEST(IcuDateFormatter, FollowsAChangeBetweenCalls) {
    ::setenv("LANG", "en_GB.UTF-8", 1);
    ::unsetenv("LC_ALL");
    ::setenv("LC_TIME", "de_DE.UTF-8", 1);
    ::setenv("TZ", "UTC", 1);
    // One formatter serves both calls, so a zone remembered from the first would show: Kolkata is
    // 5:30 ahead, which makes 14:05 into 19:35.
    IcuDateFormatter dates;
    EXPECT_EQ(dates.mediumDateShortTime(moment), "19.12.2026, 14:05") << "LC_TIME outranks LANG";
    ::setenv("TZ", "Asia/Kolkata", 1);
    EXPECT_EQ(dates.mediumDateShortTime(moment), "19.12.2026, 19:35");
}

// The C library opens the file TZ names (under TZDIR unless it is a path; "Universal" for an empty TZ):
// a FIFO there would hold the date, and the report with it, for ever. It is never opened, and the date is
// UTC, as the C library has it for a zone it cannot read.
TEST(IcuDateFormatter, ATimeZoneThatIsAFifoIsNeverOpened) {
    testing::TemporaryFolder folder;
    const std::filesystem::path fifo = folder / "zone";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder / "Universal").c_str(), 0600), 0);
    testing::ScopedEnvironment lang("LANG", "en_US.UTF-8");
    testing::ScopedEnvironment all("LC_ALL", std::nullopt);
    testing::ScopedEnvironment time("LC_TIME", std::nullopt);
    // The last field names the FIFO that a reader would block on in this case; it is used just to
    // release that reader.
    struct Case {
        std::optional<std::string> tz;
        std::optional<std::string> tzdir;
        std::filesystem::path opened;
    };
    const Case cases[] = {
        {":" + fifo.string(), std::nullopt, fifo},
        {fifo.string(), std::nullopt, fifo},
        {"zone", folder.path().string(), fifo},
        {"", folder.path().string(), folder / "Universal"},
    };
    for (const Case& c : cases) {
        testing::ScopedEnvironment tz("TZ", c.tz);
        testing::ScopedEnvironment tzdir("TZDIR", c.tzdir);
        auto date =
            std::async(std::launch::async, [] { return IcuDateFormatter().mediumDateShortTime(moment); });
        // A non-blocking open for writing succeeds when a reader is waiting and lets that reader's
        // open return; the close then gives it end of file. The failure recorded here is not
        // fatal, so the result is still collected.
        if (date.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            // Let the open that waits for a writer go on, so that the test can end.
            ::close(::open(c.opened.c_str(), O_WRONLY | O_NONBLOCK));
            ADD_FAILURE() << "TZ=" << c.tz.value_or("") << ": the date waited on the FIFO";
        }
        // Collecting the result also ends the other thread's use of the environment before the
        // next case changes it.
        EXPECT_EQ(date.get(), "Dec 19, 2026, 2:05\u202fPM") << "TZ=" << c.tz.value_or("");
    }
    testing::ScopedEnvironment tz("TZ", "Europe/Berlin");
    EXPECT_EQ(IcuDateFormatter().shortTime(moment), "3:05\u202fPM") << "a zone that is a file still counts";
}

} // namespace
} // namespace framewell
