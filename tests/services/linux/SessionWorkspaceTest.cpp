/*
 * Checks how a process is traced to its desktop entry and what the workspace makes of that. The
 * index tests write entries into temporary folders and refresh the index before lookups, since it
 * is the refresh that takes in changes on disk. Sandbox ids are parsed from plain text. The last
 * test puts the parts together: a real child process is listed under its entry's name and ended by
 * a signal, while one without an entry is left out and untouched.
 */
#include "services/linux/SessionWorkspace.h"

#include "services/linux/kernel/ProcessProgram.h"
#include "services/posix/PosixSignals.h"
#include "tests/desktop/TempDesktopEntries.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SleepingChild.h"
#include "tests/support/TemporaryFolder.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>

namespace framewell {
namespace {

using testing::TempDesktopEntries;
using Dir = TempDesktopEntries::Dir;

// The keys are appended as they are, so they have to bring their own line ends.
std::string entry(const std::string& name, const std::string& keys) {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\n" + keys;
}

TEST(DesktopEntryIndex, FindsTheEntryOfTheProgramAProcessRuns) {
    testing::TemporaryFolder bin;
    const auto recorder = bin.path() / "recorder";
    const auto wrapper = bin.path() / "recorder-link";
    // A copy has a path of its own; a link would resolve to /bin/true and so to the entry Tried.
    std::filesystem::copy_file("/bin/true", recorder);
    std::filesystem::create_symlink(recorder, wrapper);
    TempDesktopEntries dirs;
    // The program is the link, behind env, an assignment and quotes; it resolves to recorder,
    // which the entry in the second folder names directly.
    dirs.write(Dir::first, "org.example.Recorder.desktop",
               entry("Recorder", "Exec=env LANG=C \"" + wrapper.string() + "\" --tray %U\n"));
    dirs.write(Dir::second, "other-recorder.desktop",
               entry("Second Recorder", "Exec=" + recorder.string() + "\n"));
    // Exec starts sh, so it is TryExec that ties this entry to /bin/true.
    dirs.write(Dir::first, "tried.desktop", entry("Tried", "TryExec=true\nExec=sh -c 'exec true'\n"));
    dirs.write(Dir::first, "org.example.Boxed.desktop",
               entry("Boxed", "Exec=flatpak run org.example.Boxed\nX-Flatpak=org.example.Boxed\n"));
    // Has no X-Flatpak key, unlike Boxed, yet a process with this id must still find it.
    dirs.write(Dir::first, "org.example.Plain.desktop",
               entry("Plain Flatpak", "Exec=flatpak run org.example.Plain\n"));
    dirs.write(Dir::first, "snappy_snappy.desktop",
               entry("Snappy", "Exec=/snap/bin/snappy\nX-SnapInstanceName=snappy\n"));
    DesktopEntryIndex index(dirs.locations("C"));
    index.refresh();

    struct Case {
        DesktopEntryIndex::Program program;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        // Links resolved on both sides, the first directory's entry first.
        {{.executable = recorder, .flatpakId = {}, .snapInstance = {}}, "Recorder"},
        // A program given by name is found on the search path; TryExec is what the entry checks for.
        {{.executable = std::filesystem::canonical("/bin/true"), .flatpakId = {}, .snapInstance = {}},
         "Tried"},
        {{.executable = "/app/bin/boxed", .flatpakId = "org.example.Boxed", .snapInstance = {}}, "Boxed"},
        {{.executable = "/app/bin/plain", .flatpakId = "org.example.Plain", .snapInstance = {}},
         "Plain Flatpak"},
        {{.executable = "/snap/snappy/12/usr/bin/snappy", .flatpakId = {}, .snapInstance = "snappy"},
         "Snappy"},
        // A sandbox without an entry is not named after a host program of the same path.
        {{.executable = recorder, .flatpakId = "org.example.Unknown", .snapInstance = {}}, std::nullopt},
        {{.executable = "/usr/bin/nothing-here", .flatpakId = {}, .snapInstance = {}}, std::nullopt},
    };
    for (const Case& c : cases) {
        auto found = index.findProgram(c.program);
        EXPECT_EQ(found ? std::optional(found->name) : std::nullopt, c.name) << c.program.executable;
    }
}

// Programs are looked for once and the answers kept; a program installed or removed later in a folder of
// the search path is seen at the next refresh, by that folder's time.
TEST(DesktopEntryIndex, SeesAProgramInstalledAndRemovedLaterOnTheSearchPath) {
    testing::TemporaryFolder bin;
    // The search path is this one folder, still empty, so the name grabber-tool leads nowhere at
    // first.
    testing::ScopedEnvironment path("PATH", bin.path().string());
    TempDesktopEntries dirs;
    dirs.write(Dir::first, "org.example.Grabber.desktop", entry("Grabber", "Exec=grabber-tool --tray\n"));
    DesktopEntryIndex index(dirs.locations("C"));
    index.refresh();
    const DesktopEntryIndex::Program grabber{
        .executable = bin.path() / "grabber-tool", .flatpakId = {}, .snapInstance = {}};
    // Asked before the program exists, so that a failed search is there to be kept and has to be
    // dropped later.
    EXPECT_EQ(index.findProgram(grabber), std::nullopt);

    // Moves the folder's time on by a second, because a change soon after the last look could
    // leave a time too coarse to differ.
    auto changedNow = [&bin] {
        std::filesystem::last_write_time(bin.path(), std::filesystem::last_write_time(bin.path()) +
                                                         std::chrono::seconds(1));
    };
    std::filesystem::copy_file("/bin/true", bin.path() / "grabber-tool");
    changedNow();
    index.refresh();
    ASSERT_TRUE(index.findProgram(grabber));
    EXPECT_EQ(index.findProgram(grabber)->name, "Grabber");

    std::filesystem::remove(bin.path() / "grabber-tool");
    changedNow();
    index.refresh();
    EXPECT_EQ(index.findProgram(grabber), std::nullopt);
}

TEST(ProcessProgram, TheSandboxAProcessRunsIn) {
    EXPECT_EQ(ProcessProgram::flatpakIdOf("[Application]\nname=org.example.App\nruntime=x\n\n[Instance]\n"),
              "org.example.App");
    // A name outside the Application section is not the app's id, so the result is empty.
    EXPECT_EQ(ProcessProgram::flatpakIdOf("[Runtime]\nname=org.example.Platform\n"), "");
    // The key has to match whole, so names is passed over; spaces around the equals sign and the
    // carriage return are dropped.
    EXPECT_EQ(ProcessProgram::flatpakIdOf("[Application]\nnames=x\nname = org.x.Y\r\n"), "org.x.Y");
    // The snap's name is the part between the first two dots of the unit, firefox in
    // snap.firefox.firefox-3a1b.scope.
    EXPECT_EQ(ProcessProgram::snapOf("0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
                                     "snap.firefox.firefox-3a1b.scope\n"),
              "firefox");
    EXPECT_EQ(ProcessProgram::snapOf("0::/user.slice/user-1000.slice/session-2.scope\n"), "");
    EXPECT_EQ(ProcessProgram::snapOf("0::/snap.\n"), "");
}

TEST(SessionWorkspace, AProcessWithoutAWindowIsNamedByTheEntryOfItsProgramAndQuitWithSigterm) {
    testing::TemporaryFolder bin;
    testing::SleepingChild app(bin.path(), "vidcapd");
    // Runs from the same folder but has no entry, so it must neither be listed nor signalled.
    testing::SleepingChild stranger(bin.path(), "unlisted");
    TempDesktopEntries dirs;
    dirs.write(Dir::home, "org.example.Vidcap.desktop",
               entry("Vidcap", "Exec=" + app.executable().string() + " %f\n"));
    auto signals = std::make_shared<PosixSignals>();
    SessionWorkspace workspace(nullptr, signals, dirs.locations("C"), FileManagerReveal("", ""));

    std::vector<RunningApplication> apps = workspace.runningApplications();
    auto named = std::find_if(apps.begin(), apps.end(), [&](const auto& a) { return a.pid == app.pid(); });
    ASSERT_NE(named, apps.end());
    // The identifier is the entry's file name with its suffix, while the URL is that of the
    // program and not of the entry.
    EXPECT_EQ(*named, (RunningApplication{.pid = app.pid(),
                                          .localizedName = "Vidcap",
                                          .bundleIdentifier = "org.example.Vidcap.desktop",
                                          .bundleURL = FileUrl::fromPath(app.executable().string()),
                                          .activationPolicy = ActivationPolicy::regular}));
    EXPECT_TRUE(
        std::none_of(apps.begin(), apps.end(), [&](const auto& a) { return a.pid == stranger.pid(); }));
    EXPECT_EQ(workspace.applicationWithPid(app.pid()), *named);
    EXPECT_EQ(workspace.applicationWithPid(stranger.pid()), std::nullopt);

    EXPECT_TRUE(workspace.terminate(*named));
    EXPECT_EQ(app.endingSignal(), SIGTERM);
    // Gives a stray signal a short time to show before the stranger counts as untouched.
    EXPECT_EQ(stranger.endingSignal(0.1), std::nullopt);
}

} // namespace
} // namespace framewell
