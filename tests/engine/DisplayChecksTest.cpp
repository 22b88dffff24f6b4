#include "engine/DisplayChecks.h"
#include "services/simulated/SimulatedMachine.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

std::vector<std::string> check(std::vector<SimulatedDisplay> displays, std::optional<std::string> profiler,
                               std::int32_t error = 0) {
    MachineFiles files;
    files.displays = std::move(displays);
    files.displayError = error;
    files.profilerOutput = std::move(profiler);
    auto machine = SimulatedMachine::fromFiles(std::move(files));
    std::vector<std::string> ids;
    for (const auto& issue : checkDisplays(*machine, *machine)) {
        ids.push_back(issue.id);
    }
    return ids;
}

using Ids = std::vector<std::string>;

TEST(DisplayChecks, RealSingleAndDualDisplayReportsAreClean) {
    for (const char* file : {"spdisplays-plain-single-06-gt730.txt", "spdisplays-plain-dual-02.txt",
                             "spdisplays-plain-extract-macos11-m1.txt", "spdisplays-plain-vm-vbox-01.txt",
                             "spdisplays-plain-dual-04-dualgpu.txt"}) {
        EXPECT_EQ(check({{1, false}, {2, false}}, testing::fixture(std::string("macos/") + file)), Ids{}) << file;
    }
}

TEST(DisplayChecks, MirroringFirstThenVirtualDisplay) {
    const std::string real = testing::fixture("macos/spdisplays-plain-dual-02.txt");
    EXPECT_EQ(check({{1, true}, {2, true}}, real + "      AirPLAY Display:\n"),
              (Ids{"display-mirror", "display-virtual"}));
    EXPECT_EQ(check({{1, false}}, "Virtual Device: Yes"), Ids{"display-virtual"});
    EXPECT_EQ(check({{1, false}}, "VirtualScreenProperty"), Ids{"display-virtual"}) << "a word inside a name counts";
    EXPECT_EQ(check({{1, false}}, "Dummy HDMI plug"), Ids{"display-virtual"});
    EXPECT_EQ(check({{1, false}}, "SIDECAR"), Ids{"display-virtual"});
}

TEST(DisplayChecks, FailuresSkipOnlyTheirOwnTest) {
    EXPECT_EQ(check({{1, true}}, "Sidecar Display:", /*error=*/1000), Ids{"display-virtual"});
    EXPECT_EQ(check({{1, true}, {2, true}}, std::nullopt), Ids{"display-mirror"});
    EXPECT_EQ(check({{1, true}}, std::string("Sidecar \xff")), Ids{"display-mirror"}) << "not UTF-8: no report";
    EXPECT_EQ(check({}, ""), Ids{});
}

TEST(DisplayChecks, OnlyTheFirstSixteenDisplaysAreAsked) {
    std::vector<SimulatedDisplay> many;
    for (DisplayId id = 1; id <= 20; ++id) {
        many.push_back({id, id == 17});
    }
    EXPECT_EQ(check(many, ""), Ids{});
    many[15].inMirrorSet = true;
    EXPECT_EQ(check(many, ""), Ids{"display-mirror"});
}

TEST(DisplayChecks, ProfilerIsRunWithItsOneArgument) {
    MachineFiles files;
    files.profilerOutput = "AirPlay";
    auto machine = SimulatedMachine::fromFiles(files);
    EXPECT_EQ(machine->run("/usr/sbin/system_profiler", {"SPDisplaysDataType"}), "AirPlay");
    EXPECT_EQ(machine->run("/usr/sbin/system_profiler", {}), std::nullopt);
    EXPECT_EQ(checkDisplays(*machine, *machine).size(), 1u);
}

TEST(VirtualDisplayWords, LowerCasingIsUnicodeAware) {
    EXPECT_TRUE(mentionsVirtualDisplay("\u00c4 VIRTUAL \u00d6"));
    // U+212A KELVIN SIGN lower-cases to an ASCII k, which matters for no word here but must not break others.
    EXPECT_TRUE(mentionsVirtualDisplay("\u212a DUMMY"));
    EXPECT_FALSE(mentionsVirtualDisplay("Virt ual, Side car, Air Play, Dum my"));
}

} // namespace
} // namespace framewell
