/*
 * Checks that the application's files go to a framewell folder below XDG_CONFIG_HOME, or below
 * .config in the home directory when that variable has no usable value.
 */
#include "services/linux/xdg/XdgDirectories.h"

#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace framewell {
namespace {

using testing::ScopedEnvironment;

TEST(XdgDirectories, FramewellFilesFollowXdgConfigHomeAndFallBackToDotConfig) {
    {
        // The inner scope ends this override before the fallback cases begin.
        ScopedEnvironment config("XDG_CONFIG_HOME", "/custom/config");
        EXPECT_EQ(XdgDirectories::framewellFile("settings.json"), "/custom/config/framewell/settings.json");
        EXPECT_EQ(XdgDirectories::framewellFile("watchers.json"), "/custom/config/framewell/watchers.json");
    }
    ScopedEnvironment home("HOME", "/home/someone");
    // Unset, empty and relative values are to be ignored.
    for (std::optional<std::string> ignored : {std::optional<std::string>(), std::optional<std::string>(""),
                                               std::optional<std::string>("relative/config")}) {
        // An optional without a value removes the variable, which tests unset separately from
        // empty.
        ScopedEnvironment config("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(XdgDirectories::framewellFile("settings.json"),
                  "/home/someone/.config/framewell/settings.json");
    }
}

} // namespace
} // namespace framewell
