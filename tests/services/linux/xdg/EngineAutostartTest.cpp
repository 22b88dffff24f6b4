// The engine's login-item switch over the real XDG autostart entry, in a temporary config folder.
#include "services/linux/xdg/XdgAutostartLoginItem.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

using testing::EngineHarness;
using P = EngineProperty;

class EngineAutostartTest : public ::testing::Test {
protected:
    // Both tests assign the login item before create() is called, so that the engine starts with
    // it. The entry path lies inside the harness's own folder, which keeps the user's real
    // autostart folder out of the test.
    static void useAutostart(EngineHarness& harness) {
        harness.realLoginItem =
            std::make_shared<XdgAutostartLoginItem>(autostartFile(harness), "/opt/framewell/bin/framewell");
    }
    static std::filesystem::path autostartFile(const EngineHarness& harness) {
        return harness.folder / "config" / "autostart" / "framewell.desktop";
    }
    EngineAutostartTest() { useAutostart(h); }
    EngineHarness h;
};

TEST_F(EngineAutostartTest, LaunchAtLoginFollowsTheAutostartEntry) {
    auto& engine = h.create();
    engine->setLaunchAtLogin(true);
    EXPECT_TRUE(engine->launchAtLogin());
    EXPECT_TRUE(std::filesystem::exists(autostartFile(h)));

    // Has a folder of its own, so the entry is copied over before create(); no setter is called on
    // this engine, and its value can come from the file alone.
    EngineHarness second;
    useAutostart(second);
    second.folder.write("config/autostart/framewell.desktop",
                        *testing::TemporaryFolder::read(autostartFile(h)));
    EXPECT_TRUE(second.create()->launchAtLogin()) << "read at start-up";

    engine->setLaunchAtLogin(false);
    EXPECT_FALSE(engine->launchAtLogin());
    EXPECT_FALSE(std::filesystem::exists(autostartFile(h)));
    // One notification for switching on and one for switching off.
    EXPECT_EQ(h.count(P::launchAtLogin), 2u);
}

TEST_F(EngineAutostartTest, RefusedLoginItemChangeReadsAsOffWithoutAMessage) {
    // A regular file at this path stops the autostart directory from being created, so registering
    // fails.
    h.folder.write("config/autostart", "a file where the folder should be");
    auto& engine = h.create();
    engine->setLaunchAtLogin(true);
    EXPECT_FALSE(engine->launchAtLogin());
    // The value ends as it began, yet one notification is still expected for the refused attempt.
    EXPECT_EQ(h.count(P::launchAtLogin), 1u);
}

} // namespace
} // namespace framewell
