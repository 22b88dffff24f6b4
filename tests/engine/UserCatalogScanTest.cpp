// The scan with catalog entries of the user's own, walked after the built-in ones.
#include "engine/CulpritScan.h"
#include "services/simulated/SimulatedMachine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace framewell {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds an entry whose texts contain its own name, so the explanation in a finding tells which
// entry produced it. Fragments are passed in lower case, the form UserCatalog::parse gives them.
KnownWatcher userEntry(std::string name, std::vector<std::string> fragments, double threshold = 2.0,
                       bool always = false) {
    // The name is copied and not moved into displayName, because the explanation and the hint
    // still read it afterwards.
    return KnownWatcher{.matchSubstrings = std::move(fragments),
                        .displayName = name,
                        .activeCpuThreshold = threshold,
                        .activeWhenCaptureDaemonBusy = always,
                        .explanation = name + " explains.",
                        .fixHint = name + " fixes."};
}

// The PID ties the application to a row of the ps text: use the same number in both, or the
// finding gets neither the application's name nor its ability to quit.
SimulatedApp app(std::int32_t pid, std::string name) {
    return {.app = {.pid = pid,
                    .localizedName = std::move(name),
                    .bundleIdentifier = std::nullopt,
                    .bundleURL = std::nullopt,
                    .activationPolicy = ActivationPolicy::regular},
            .refusesQuit = false};
}

// The inputs of one scan, with nothing muted and no applications unless given. Designated
// initializers must follow the order of the fields: ps, user, muted, apps.
struct Scan {
    std::string ps;
    std::vector<KnownWatcher> user;
    std::set<std::string> muted = {};
    std::vector<SimulatedApp> apps = {};

    DiagnosticSnapshot run() const {
        MachineFiles files;
        files.psOutput = ps;
        files.apps = apps;
        // Machine, scan and snapshot form one expression, so the temporary that fromFiles returns
        // lives until the scan is done.
        return CulpritScan(SimulatedMachine::fromFiles(std::move(files))->services())
            .scan(muted, user)
            .snapshot;
    }
};

// Keeps the order of the findings, so comparing with ElementsAre checks the sorting too.
std::vector<std::string> ids(const std::vector<CulpritFinding>& findings) {
    std::vector<std::string> out;
    for (const CulpritFinding& f : findings) {
        out.push_back(f.id);
    }
    return out;
}

// Both fragments occur in "vidcap", so the order of the two entries decides which one is used.
const std::vector<KnownWatcher> vidcap = {userEntry("Vidcap", {"vidcap"}), userEntry("Any Capture", {"cap"})};

TEST(UserCatalogScan, AUserEntryFindsWhatNoBuiltInEntryKnowsWithItsOwnTexts) {
    // 3.0 is at or above the default threshold of 2.0, so the finding is active; the 0.5 further
    // down puts the same process on standby.
    const DiagnosticSnapshot s = Scan{.ps = "7 3.0 01:00 /opt/VidCap/bin/VidCap\n", .user = vidcap}.run();
    ASSERT_THAT(ids(s.activeFindings), ElementsAre("Vidcap-7")) << "the first user entry that matches";
    const CulpritFinding& f = s.activeFindings[0];
    EXPECT_EQ(f.processName, "VidCap");
    EXPECT_EQ(f.headline, "Check sharing status");
    EXPECT_EQ(f.plainExplanation, "Vidcap explains.");
    EXPECT_EQ(f.fixHint, "Vidcap fixes.");
    EXPECT_EQ(f.uptime, "1m");
    // No application with PID 7 was given, so there is nothing to ask to quit.
    EXPECT_FALSE(f.canQuit);
    EXPECT_EQ(s.overall, WatchSeverity::watch);

    const DiagnosticSnapshot named = Scan{
        .ps = "7 0.5 01:00 /opt/VidCap/bin/VidCap\n",
        .user = vidcap,
        .apps = {app(7, "VidCap 2")}}.run();
    EXPECT_THAT(ids(named.standbyFindings), ElementsAre("VidCap 2-7")) << "an application's name comes first";
    EXPECT_TRUE(named.standbyFindings[0].canQuit);
}

TEST(UserCatalogScan, ABuiltInMatchWinsUnlessItIsMuted) {
    // With a threshold of 0 this entry makes any row it matches active. The built-in entry leaves
    // OBS at 0.5 on standby, so the list a finding lands in also shows which entry took it.
    const std::vector<KnownWatcher> greedy = {userEntry("Everything OBS", {"obs"}, 0)};
    const std::string ps = "9 0.5 00:10 /Applications/OBS.app/Contents/MacOS/OBS\n";
    const DiagnosticSnapshot builtIn = Scan{.ps = ps, .user = greedy}.run();
    ASSERT_THAT(ids(builtIn.standbyFindings), ElementsAre("OBS Studio-9"));
    EXPECT_THAT(builtIn.standbyFindings[0].plainExplanation, ::testing::StartsWith("OBS keeps macOS"));

    // Muting the built-in entry's name passes it over, so the row goes on to the user's entries...
    const DiagnosticSnapshot passedOver = Scan{.ps = ps, .user = greedy, .muted = {"OBS Studio"}}.run();
    EXPECT_THAT(ids(passedOver.activeFindings), ElementsAre("Everything OBS-9"));
    // ...but a muted application's name is the same for every entry.
    const DiagnosticSnapshot appMuted =
        Scan{.ps = ps, .user = greedy, .muted = {"OBS"}, .apps = {app(9, "OBS")}}.run();
    // "OBS" is the application's name and not that of the built-in entry, "OBS Studio". Muting it
    // drops the process itself, so the row does not move on to the greedy entry.
    EXPECT_THAT(appMuted.activeFindings, IsEmpty());
    EXPECT_THAT(appMuted.standbyFindings, IsEmpty());
    const DiagnosticSnapshot both =
        Scan{.ps = ps, .user = greedy, .muted = {"OBS Studio", "Everything OBS"}}.run();
    EXPECT_THAT(both.activeFindings, IsEmpty());
}

TEST(UserCatalogScan, HelpersRenderersAndSubprocessesNeverReachTheUsersEntries) {
    for (const char* command : {"/opt/VidCap/VidCap Helper", "/opt/VidCap/vidcap-RENDERER",
                                "/opt/VidCap/vidcap --type=gpu-process"}) {
        // At 50% CPU the threshold of 2.0 cannot be the reason for an empty result, and each
        // command contains "vidcap" once case is ignored.
        const DiagnosticSnapshot s =
            Scan{.ps = "7 50.0 00:01 " + std::string(command) + "\n", .user = vidcap}.run();
        EXPECT_TRUE(s.activeFindings.empty() && s.standbyFindings.empty()) << command;
    }
}

TEST(UserCatalogScan, ActivityFollowsTheEntrysThresholdAndDaemonRule) {
    // Makes the capture daemon busy. An entry with the daemon rule is then active even at 0.1, far
    // below its threshold of 2.0; without the rule the same row stays on standby.
    const std::string busy = "1 0.5 00:01 /usr/libexec/replayd\n";
    struct Case {
        std::string ps;
        KnownWatcher entry;
        WatchSeverity severity;
    };
    // The threshold is inclusive: 1.9 stays below 2.0, and 2.0 itself is active.
    const Case cases[] = {
        {"7 1.9 00:01 /opt/vidcap\n", userEntry("V", {"vidcap"}, 2.0), WatchSeverity::clear},
        {"7 2.0 00:01 /opt/vidcap\n", userEntry("V", {"vidcap"}, 2.0), WatchSeverity::watch},
        {busy + "7 0.1 00:01 /opt/vidcap\n", userEntry("V", {"vidcap"}, 2.0, true), WatchSeverity::watch},
        {busy + "7 0.1 00:01 /opt/vidcap\n", userEntry("V", {"vidcap"}, 2.0, false), WatchSeverity::clear},
        // The built-in DisplayLink entry is always active; a user's entry of that name follows its own rule.
        {"7 0.1 00:01 /opt/usb-dock-agent\n", userEntry("DisplayLink Manager", {"usb-dock"}, 2.0),
         WatchSeverity::clear},
    };
    for (const Case& c : cases) {
        const DiagnosticSnapshot s = Scan{.ps = c.ps, .user = {c.entry}}.run();
        // The severity just picks the list in which the one finding must be; the snapshot's
        // overall value is not compared.
        const auto& found = c.severity == WatchSeverity::watch ? s.activeFindings : s.standbyFindings;
        EXPECT_EQ(found.size(), 1u) << c.ps;
    }
}

TEST(UserCatalogScan, OneFindingPerNameAndOneSortedListWithTheBuiltInFindings) {
    const std::vector<KnownWatcher> user = {userEntry("Vidcap", {"vidcap"}, 2.0),
                                            userEntry("Zoom", {"zoom-helperd"}, 1.0)};
    // Seven rows become four findings. Vidcap runs at 2.5, 4.0 and 0.5, so PID 11 stands for it,
    // and the idle PID 12 does not show up on standby either. Zoom has 7.0 from the built-in entry
    // and 9.0 from the user's, so PID 21 wins. Active findings then run from the highest CPU down:
    // 9.0, 4.0, 3.0. The name "zoom-helperd" is not passed over the way "VidCap Helper" is.
    const DiagnosticSnapshot s = Scan{.ps = "10 2.5 00:01 /opt/vidcap\n"
                                            "11 4.0 00:01 /opt/vidcap\n"
                                            "12 0.5 00:01 /opt/vidcap\n"
                                            "20 7.0 00:01 /Applications/zoom.us.app/Contents/MacOS/zoom.us\n"
                                            "21 9.0 00:01 /opt/zoom-helperd\n"
                                            "30 3.0 00:01 /Applications/Loom.app/Contents/MacOS/Loom\n"
                                            "31 1.0 00:01 /Applications/Kap.app/Contents/MacOS/Kap\n",
                                      .user = user}
                                     .run();
    // Vidcap: the busiest of its three processes. Zoom: the user's entry shares the built-in's name, so
    // the two meet in one finding, the busier one's.
    EXPECT_THAT(ids(s.activeFindings), ElementsAre("Zoom-21", "Vidcap-11", "Loom-30"));
    // The texts come from the entry that matched the winning process, not from the built-in entry
    // of the same name.
    EXPECT_EQ(s.activeFindings[0].plainExplanation, "Zoom explains.");
    EXPECT_THAT(ids(s.standbyFindings), ElementsAre("Screen Recorder-31"));
}

} // namespace
} // namespace framewell
