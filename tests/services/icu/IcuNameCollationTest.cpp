#include "services/icu/IcuNameCollation.h"

#include "tests/support/ScopedEnvironment.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace framewell {
namespace {

std::vector<std::string> sorted(std::vector<std::string> names) {
    NameCollation::Compare compare = IcuNameCollation().comparison();
    std::stable_sort(names.begin(), names.end(),
                     [&](const std::string& a, const std::string& b) { return compare(a, b) < 0; });
    return names;
}

// Names as a person of each language lists them: case set aside, accented letters with their base letter
// (or, in Swedish, after z, as Swedish has it), numbers by their value. The C locale is not ASCII's order,
// which ICU's own POSIX tailoring would give (every capital first).
TEST(IcuNameCollation, OrdersNamesAsTheUsersLanguageDoes) {
    const std::vector<std::string> names{"Zoom",        "\u00C4rende", "vokoscreenNG", "App 10",
                                         "\u00C9clair", "anydesk",     "App 2"};
    struct Case {
        const char* lcAll;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"en_US.UTF-8", {"anydesk", "App 2", "App 10", "\u00C4rende", "\u00C9clair", "vokoscreenNG", "Zoom"}},
        {"C", {"anydesk", "App 2", "App 10", "\u00C4rende", "\u00C9clair", "vokoscreenNG", "Zoom"}},
        {"sv_SE.UTF-8", {"anydesk", "App 2", "App 10", "\u00C9clair", "vokoscreenNG", "Zoom", "\u00C4rende"}},
    };
    for (const Case& c : cases) {
        testing::ScopedEnvironment all("LC_ALL", c.lcAll);
        EXPECT_EQ(sorted(names), c.expected) << c.lcAll;
    }
    // LC_COLLATE counts where LC_ALL is not set; LANG last.
    testing::ScopedEnvironment all("LC_ALL", std::nullopt);
    testing::ScopedEnvironment collate("LC_COLLATE", "sv_SE.UTF-8");
    testing::ScopedEnvironment lang("LANG", "en_US.UTF-8");
    EXPECT_EQ(sorted({"\u00C4rende", "Zoom"}), (std::vector<std::string>{"Zoom", "\u00C4rende"}));
}

} // namespace
} // namespace framewell
