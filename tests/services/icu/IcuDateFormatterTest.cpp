#include "services/icu/IcuDateFormatter.h"

#include <cstdlib>
#include <gtest/gtest.h>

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
                             std::string name = std::string(info.param.lang).substr(0, 5);
                             return name == "C" ? std::string("C_locale") : name;
                         });

TEST(IcuDateFormatter, ShortTimeAloneInTheUsersLocaleAndZone) {
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_TIME");
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "3:05\u202fPM"},
        {"de_DE.UTF-8", "15:05"},
    };
    ::setenv("TZ", "Europe/Berlin", 1);
    for (const auto& [lang, expected] : cases) {
        ::setenv("LANG", lang, 1);
        EXPECT_EQ(IcuDateFormatter().shortTime(moment), expected) << lang;
    }
}

TEST(IcuDateFormatter, FollowsAChangeBetweenCalls) {
    ::setenv("LANG", "en_GB.UTF-8", 1);
    ::unsetenv("LC_ALL");
    ::setenv("LC_TIME", "de_DE.UTF-8", 1);
    ::setenv("TZ", "UTC", 1);
    IcuDateFormatter dates;
    EXPECT_EQ(dates.mediumDateShortTime(moment), "19.12.2026, 14:05") << "LC_TIME outranks LANG";
    ::setenv("TZ", "Asia/Kolkata", 1);
    EXPECT_EQ(dates.mediumDateShortTime(moment), "19.12.2026, 19:35");
}

} // namespace
} // namespace framewell
