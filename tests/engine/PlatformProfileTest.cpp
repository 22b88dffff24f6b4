/*
 * Holds the built-in profile of each platform to fixed expectations, reading both through
 * `PlatformProfile::of` and running no scan. The Mac profile is compared field by field with a
 * table written out here, so an intended change to that catalog has to be made in both places and
 * at the same position. The Linux profile has no such table: its catalog must only be non-empty,
 * and its displayed texts are searched for words that belong to a Mac.
 */
#include "engine/PlatformProfile.h"

#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace framewell {
namespace {

// One expected catalog entry, kept apart from `KnownWatcher` so that the expectation does not come
// from the data under test. The table fills it by position: swapping `explanation` and `fixHint`
// here would still compile, but would compare each text with the wrong one.
struct DesignEntry {
    std::string displayName;
    // Lower case throughout the table, although real paths have capitals: on a Mac,
    // `/Applications/Loom.app/Contents/MacOS/Loom` is expected to be found through `loom.app`.
    std::vector<std::string> matchSubstrings;
    double activeCpuThreshold;
    // False only for BetterDisplay and Orvel Driver, whose explanations call them harmless in
    // ordinary use.
    bool activeWhenCaptureDaemonBusy;
    std::string explanation;
    std::string fixHint;
};

// The Mac's built-in catalog as the design gives it: its entries in their order, their texts byte for byte.
const DesignEntry macDesign[] = {
    {"OBS Studio",
     {"/obs.app/", "obs-studio"},
     1.5,
     true,
     "OBS keeps macOS Display Capture alive whenever a screen source is in your scene — even when you are "
     "not recording.",
     "Quit OBS (⌘Q) or hide/remove your Display Capture source, then reload Netflix."},
    {"DisplayLink Manager",
     {"displaylink", "displaylinkuseragent", "displaylinkmanager"},
     0.1,
     true,
     "DisplayLink uses macOS Screen Recording to drive USB monitors, which disables HDCP copy protection "
     "across your Mac.",
     "Quit DisplayLink Manager while watching Netflix/Prime/Apple TV+, or unplug the DisplayLink dock."},
    {"Loom",
     {"loom.app"},
     1.5,
     true,
     "Loom captures your screen for video recordings and can keep macOS screen capture active.",
     "Quit Loom from the menu bar, then refresh your video tab."},
    {"CleanShot X",
     {"cleanshot"},
     2.0,
     true,
     "CleanShot X uses Screen Recording when capturing video or scrolling screenshots.",
     "Finish any active recording or pause CleanShot X while streaming."},
    {"Screen Studio",
     {"screen studio.app", "screenstudio"},
     1.5,
     true,
     "Screen Studio keeps a ScreenCaptureKit stream open while the recorder window is active.",
     "Quit Screen Studio, then reload the video page."},
    {"QuickTime Player",
     {"quicktime player.app"},
     2.5,
     true,
     "QuickTime screen recording actively captures your display and triggers streaming blackouts.",
     "Stop the recording or quit QuickTime Player."},
    {"Zoom",
     {"zoom.us.app", "caphost"},
     6.0,
     true,
     "Zoom screen sharing captures your display, causing DRM-protected videos to go black.",
     "Stop sharing your screen or leave the Zoom meeting."},
    {"Discord",
     {"discord.app"},
     8.0,
     true,
     "Discord Go Live / screen share captures your display and blacks out protected streams.",
     "Stop streaming in Discord voice channel."},
    {"Microsoft Teams",
     {"microsoft teams"},
     6.0,
     true,
     "Teams screen sharing holds an active display capture session.",
     "Stop screen sharing in Teams."},
    {"Screen Recorder",
     {"screenflow", "camtasia", "snagit", "kap.app", "shottr", "monosnap", "dropshare"},
     1.5,
     true,
     "This screen capture utility can hold an active macOS screen recording session.",
     "Quit the recorder app and reload your streaming tab."},
    {"BetterDisplay",
     {"betterdisplay.app"},
     2.0,
     false,
     "BetterDisplay is safe when just managing resolution/color, but enabling a Virtual Screen or Stream "
     "Mirroring disables HDCP.",
     "Turn off any BetterDisplay Virtual Screen or Picture-in-Picture stream (normal RGB/resolution settings "
     "are fine)."},
    {"Orvel Driver",
     {"orveldriver.app", "orvel-driver"},
     2.0,
     false,
     "Desktop automation helper — harmless while idle, only triggers DRM blackouts if actively capturing "
     "screenshots or video.",
     "Pause active desktop automation while watching streaming video."},
    {"Remote Desktop App",
     {"anydesk", "teamviewer", "parsec.app/", "parsecd.app/", "rustdesk", "jump desktop", "splashtop",
      "moonlight", "sunshine"},
     1.0,
     true,
     "An active remote desktop session can interrupt protected video.",
     "Disconnect or quit the remote desktop app while watching video."},
    {"macOS Screen Sharing",
     {"screensharingd", "applevncserver", "ardagent"},
     0.8,
     true,
     "A sharing service is running. Check whether anyone is connected.",
     "Turn off Screen Sharing in System Settings → General → Sharing."},
};

TEST(PlatformProfile, TheMacsCatalogAndChecksAreTheDesigns) {
    const PlatformProfile& mac = PlatformProfile::of(Platform::mac);
    EXPECT_EQ(mac.platform, Platform::mac);
    EXPECT_TRUE(mac.checks.captureDaemon);
    EXPECT_TRUE(mac.checks.systemProfiler);
    // Must stop the test on a mismatch, because the loop below runs to the catalog's size but also
    // indexes the table. With the table's 14 entries, a fifteenth in the catalog would read
    // `macDesign[14]`, past the end.
    ASSERT_EQ(mac.catalog.size(), std::size(macDesign));
    for (std::size_t i = 0; i < mac.catalog.size(); ++i) {
        const KnownWatcher& entry = mac.catalog[i];
        const DesignEntry& design = macDesign[i];
        // Names the expected entry in each failure. Entries are paired by index, so one inserted
        // early shows up as failures under the names of those after it.
        SCOPED_TRACE(design.displayName);
        EXPECT_EQ(entry.displayName, design.displayName);
        // Vector equality includes order: the same substrings in another sequence fail.
        EXPECT_EQ(entry.matchSubstrings, design.matchSubstrings);
        // Exact equality works for a value such as 0.1, which has no exact binary form, because
        // the same literal gives the same double on both sides.
        EXPECT_EQ(entry.activeCpuThreshold, design.activeCpuThreshold);
        EXPECT_EQ(entry.activeWhenCaptureDaemonBusy, design.activeWhenCaptureDaemonBusy);
        EXPECT_EQ(entry.explanation, design.explanation);
        EXPECT_EQ(entry.fixHint, design.fixHint);
    }
}

// A Linux desktop runs none of the Mac's checks, and its catalog, whose explanations and fix hints a
// finding shows, never speaks of the Mac.
TEST(PlatformProfile, LinuxRunsNoMacCheckAndItsCatalogNeverSpeaksOfTheMac) {
    const PlatformProfile& onLinux = PlatformProfile::of(Platform::linuxDesktop);
    EXPECT_EQ(onLinux.platform, Platform::linuxDesktop);
    EXPECT_FALSE(onLinux.checks.captureDaemon);
    EXPECT_FALSE(onLinux.checks.systemProfiler);
    // An empty catalog would let the loops below pass without checking a single text.
    ASSERT_FALSE(onLinux.catalog.empty());
    // "Mac" as a word: NoMachine is a Linux app.
    const std::regex macWords("\\bMac\\b|macOS|Finder|\u2318|menu bar|replayd");
    for (const KnownWatcher& entry : onLinux.catalog) {
        // `matchSubstrings` stays out of the search, since those are compared with commands and
        // are not prose for the user.
        for (const std::string& text : {entry.displayName, entry.explanation, entry.fixHint}) {
            // `regex_search` finds a word anywhere in the text, where `regex_match` would need the
            // whole text to be that word. Case counts, so `macOS` needs its own alternative:
            // `\bMac\b` wants a capital M and a word boundary after the c.
            EXPECT_FALSE(std::regex_search(text, macWords)) << text;
        }
    }
}

} // namespace
} // namespace framewell
