#include "services/linux/xdg/ApplicationIcon.h"

#include "tests/desktop/TempDesktopEntries.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

using testing::TempDesktopEntries;
using Dir = TempDesktopEntries::Dir;

std::string entry(const std::string& extra) {
    return "[Desktop Entry]\nType=Application\nName=Recorder\nExec=rec\n" + extra;
}

// The icon of the entry that has the id, found as the index finds it; an id that could lead out of the
// applications folders (it may come from a machine folder) finds nothing.
TEST(ApplicationIcon, TheIconOfTheEntryThatHasTheId) {
    TempDesktopEntries dirs;
    dirs.write(Dir::home, "rec.desktop", entry("Icon=rec-home\n"));
    dirs.write(Dir::first, "rec.desktop", entry("Icon=rec-system\n"));
    dirs.write(Dir::first, "kde4/konsole.desktop", entry("Icon=utilities-terminal\n"));
    dirs.write(Dir::first, "hidden.desktop", entry("Icon=gone\nHidden=true\n"));
    dirs.write(Dir::first, "plain.desktop", entry(""));
    dirs.write(Dir::first, "path.desktop", entry("Icon=/opt/rec/icon\\sof.png\n"));
    dirs.write(Dir::second, "hidden.desktop", entry("Icon=below\n"));
    const std::vector<std::filesystem::path> data = {dirs.dataDir(Dir::home), dirs.dataDir(Dir::first),
                                                     dirs.dataDir(Dir::second)};
    const std::pair<const char*, const char*> cases[] = {
        {"rec.desktop", "rec-home"},
        {"kde4-konsole.desktop", "utilities-terminal"},
        {"hidden.desktop", ""}, // the first of the id is Hidden: it deletes those after it
        {"plain.desktop", ""},
        {"path.desktop", "/opt/rec/icon of.png"},
        {"missing.desktop", ""},
        {"../applications/rec.desktop", ""},
        {"rec", ""},
    };
    for (const auto& [id, icon] : cases) {
        EXPECT_EQ(ApplicationIcon::of(id, data), icon) << id;
    }
}

} // namespace
} // namespace framewell
