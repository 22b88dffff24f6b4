/*
 * Feeds the display checks a made-up machine and compares what they report. Each test chooses the
 * display list with its mirror flags, the error of the display query and the text of the system
 * profiler; run() puts them into a simulated machine and returns the whole result, while check()
 * reduces that to issue ids. Two sources are exercised separately and together: the display list,
 * which yields the mirroring issue, and the profiler's text, which yields the virtual display
 * issue. The last test calls the word matcher directly, without a machine.
 */
#include "engine/DisplayChecks.h"

#include "services/simulated/SimulatedMachine.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

// One simulated machine is passed for both service arguments, so the display list and the profiler
// text come from the same MachineFiles. An empty optional means the profiler gave no output, which
// differs from an empty string that it printed.
DisplayCheckResult run(std::vector<SimulatedDisplay> displays, std::optional<std::string> profiler,
                       std::int32_t error = 0, Platform platform = Platform::mac) {
    MachineFiles files;
    files.displays = std::move(displays);
    files.displayError = error;
    files.profilerOutput = std::move(profiler);
    auto machine = SimulatedMachine::fromFiles(std::move(files));
    return checkDisplays(*machine, *machine, PlatformProfile::of(platform));
}

// Keeps the ids in the order of the issues, so a comparison with Ids checks order as well as
// content. The read states are dropped here; tests that need them call run().
std::vector<std::string> check(std::vector<SimulatedDisplay> displays, std::optional<std::string> profiler,
                               std::int32_t error = 0) {
    std::vector<std::string> ids;
    for (const auto& issue : run(std::move(displays), std::move(profiler), error).issues) {
        ids.push_back(issue.id);
    }
    return ids;
}

using Ids = std::vector<std::string>;

TEST(DisplayChecks, RealSingleAndDualDisplayReportsAreClean) {
    for (const char* file : {"spdisplays-plain-single-06-gt730.txt", "spdisplays-plain-dual-02.txt",
                             "spdisplays-plain-extract-macos11-m1.txt", "spdisplays-plain-vm-vbox-01.txt",
                             "spdisplays-plain-dual-04-dualgpu.txt"}) {
        // Two unmirrored displays are given even for the single-display reports, so an unexpected
        // id could only come from a word in the report's text.
        EXPECT_EQ(check({{1, false}, {2, false}}, testing::fixture(std::string("macos/") + file)), Ids{})
            << file;
    }
}

TEST(DisplayChecks, MirroringFirstThenVirtualDisplay) {
    const std::string real = testing::fixture("macos/spdisplays-plain-dual-02.txt");
    // The odd capitals show that case is ignored, and the real report in front shows that a word
    // is found at the end of a long text.
    EXPECT_EQ(check({{1, true}, {2, true}}, real + "      AirPLAY Display:\n"),
              (Ids{"display-mirror", "display-virtual"}));
    EXPECT_EQ(check({{1, false}}, "Virtual Device: Yes"), Ids{"display-virtual"});
    EXPECT_EQ(check({{1, false}}, "VirtualScreenProperty"), Ids{"display-virtual"})
        << "a word inside a name counts";
    EXPECT_EQ(check({{1, false}}, "Dummy HDMI plug"), Ids{"display-virtual"});
    EXPECT_EQ(check({{1, false}}, "SIDECAR"), Ids{"display-virtual"});
}

TEST(DisplayChecks, FailuresSkipOnlyTheirOwnTest) {
    // Display 1 is marked as mirrored, yet the failed query hides that, while the profiler's text
    // is still searched.
    EXPECT_EQ(check({{1, true}}, "Sidecar Display:", /*error=*/1000), Ids{"display-virtual"});
    EXPECT_EQ(check({{1, true}, {2, true}}, std::nullopt), Ids{"display-mirror"});
    // The byte 0xff cannot occur in UTF-8, so the whole text is rejected, including the readable
    // word before it.
    EXPECT_EQ(check({{1, true}}, std::string("Sidecar \xff")), Ids{"display-mirror"})
        << "not UTF-8: no report";
    EXPECT_EQ(check({}, ""), Ids{});
}

// A check that could not look says so, whatever the other one found: a failed display query, and a
// profiler that could not start (or timed out, or printed too much: the child-process service gives no
// output then), printed nothing, or printed something that is not UTF-8.
TEST(DisplayChecks, EachCheckTellsWhetherItCouldLook) {
    const std::string clean = testing::fixture("macos/spdisplays-plain-single-06-gt730.txt");
    struct Case {
        std::int32_t error;
        std::optional<std::string> profiler;
        CheckState displayList;
        CheckState systemProfiler;
    };
    const Case cases[] = {
        {0, clean, CheckState::read, CheckState::read},
        {1000, clean, CheckState::unreadable, CheckState::read},
        {-1, clean, CheckState::unreadable, CheckState::read},
        {0, std::nullopt, CheckState::read, CheckState::unreadable},
        {0, "", CheckState::read, CheckState::unreadable},
        {0, " \n\t\r\n", CheckState::read, CheckState::unreadable},
        {0, "Graphics/Displays: \xff", CheckState::read, CheckState::unreadable},
        {7, std::nullopt, CheckState::unreadable, CheckState::unreadable},
    };
    for (const Case& c : cases) {
        // Display 1 is mirrored in each case and no profiler text names a virtual display, so the
        // issue count depends on the error alone: 1 for error 0, and 0 for 1000, -1 and 7.
        const DisplayCheckResult result = run({{1, true}}, c.profiler, c.error);
        EXPECT_EQ(result.displayList, c.displayList) << c.error;
        EXPECT_EQ(result.systemProfiler, c.systemProfiler) << c.profiler.value_or("(none)");
        EXPECT_EQ(result.issues.size(), c.error == 0 ? 1u : 0u) << "a failed query finds no mirroring";
    }
}

// A Linux desktop has no system profiler: it is never run there, and its absence is no failure. The
// display list is checked as on a Mac, and a mirror is told in Linux's words.
TEST(DisplayChecks, OnLinuxOnlyTheDisplayListApplies) {
    const DisplayCheckResult found =
        run({{1, true}, {2, true}}, "AirPlay Display:", 0, Platform::linuxDesktop);
    EXPECT_EQ(found.displayList, CheckState::read);
    EXPECT_EQ(found.systemProfiler, CheckState::notApplicable);
    // Must be fatal, because the lines below index the first issue.
    ASSERT_EQ(found.issues.size(), 1u) << "the profiler's words were not looked at";
    EXPECT_EQ(found.issues[0].id, "display-mirror");
    EXPECT_EQ(found.issues[0].title, "Display Mirroring is turned on");
    EXPECT_EQ(found.issues[0].detail.find("AirPlay"), std::string::npos) << found.issues[0].detail;

    // The profiler has no output here either, yet its state stays notApplicable instead of
    // becoming unreadable as it does on a Mac.
    const DisplayCheckResult failed = run({{1, false}}, std::nullopt, 1000, Platform::linuxDesktop);
    EXPECT_EQ(failed.displayList, CheckState::unreadable);
    EXPECT_EQ(failed.systemProfiler, CheckState::notApplicable);
}

TEST(DisplayChecks, OnlyTheFirstSixteenDisplaysAreAsked) {
    std::vector<SimulatedDisplay> many;
    for (DisplayId id = 1; id <= 20; ++id) {
        // Ids run from 1 to 20 and only 17 is mirrored, the first one past the limit.
        many.push_back({id, id == 17});
    }
    EXPECT_EQ(check(many, ""), Ids{});
    // Index 15 holds id 16, the last display still asked. The vector is intact because check() was
    // given a copy.
    many[15].inMirrorSet = true;
    EXPECT_EQ(check(many, ""), Ids{"display-mirror"});
}

TEST(DisplayChecks, ProfilerIsRunWithItsOneArgument) {
    MachineFiles files;
    files.profilerOutput = "AirPlay";
    auto machine = SimulatedMachine::fromFiles(files);
    EXPECT_EQ(machine->run("/usr/sbin/system_profiler", {"SPDisplaysDataType"}), "AirPlay");
    // Without the argument the simulated tool answers nothing, so the issue found below shows that
    // checkDisplays passed it.
    EXPECT_EQ(machine->run("/usr/sbin/system_profiler", {}), std::nullopt);
    EXPECT_EQ(checkDisplays(*machine, *machine, PlatformProfile::of(Platform::mac)).issues.size(), 1u);
}

TEST(VirtualDisplayWords, LowerCasingIsUnicodeAware) {
    EXPECT_TRUE(mentionsVirtualDisplay("\u00c4 VIRTUAL \u00d6"));
    // U+212A KELVIN SIGN lower-cases to an ASCII k, which matters for no word here but must not break others.
    EXPECT_TRUE(mentionsVirtualDisplay("\u212a DUMMY"));
    // Each word is split by a space, so a match needs its letters side by side.
    EXPECT_FALSE(mentionsVirtualDisplay("Virt ual, Side car, Air Play, Dum my"));
}

} // namespace
} // namespace framewell
