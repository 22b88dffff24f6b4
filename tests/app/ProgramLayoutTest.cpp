#include "app/ProgramLayout.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

using testing::TemporaryFolder;

// The two programs side by side as a build makes them, and apart as an install lays them out (the paths
// GNUInstallDirs gave this build); each finds the other, and a tray app alone names itself.
TEST(ProgramLayout, EachProgramFindsTheOtherInABuildAndInAnInstall) {
    TemporaryFolder folder;
    const auto built = folder / "build/app";
    const auto prefix = folder / "prefix";
    const auto installedTray = prefix / FRAMEWELL_INSTALL_TRAYDIR / "framewell-tray";
    for (const auto& file :
         {built / "framewell", built / "framewell-tray", prefix / FRAMEWELL_INSTALL_BINDIR / "framewell",
          installedTray, folder / "lone/framewell-tray"}) {
        folder.write(std::filesystem::relative(file, folder.path()), "");
    }

    EXPECT_EQ(ProgramLayout::trayProgram(built / "framewell"), built / "framewell-tray");
    EXPECT_EQ(ProgramLayout::launcherOf(built / "framewell-tray"), built / "framewell");
    EXPECT_EQ(ProgramLayout::trayProgram(prefix / FRAMEWELL_INSTALL_BINDIR / "framewell"), installedTray);
    EXPECT_EQ(ProgramLayout::launcherOf(installedTray), prefix / FRAMEWELL_INSTALL_BINDIR / "framewell");

    EXPECT_EQ(ProgramLayout::launcherOf(built / "framewell"), built / "framewell")
        << "the launcher is itself";
    EXPECT_EQ(ProgramLayout::launcherOf(folder / "lone/framewell-tray"), folder / "lone/framewell-tray");
    EXPECT_EQ(ProgramLayout::trayProgram(folder / "nowhere/framewell"), folder / "nowhere/framewell-tray")
        << "an error names the place a build has it";
}

} // namespace
} // namespace framewell
