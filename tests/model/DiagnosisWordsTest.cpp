/*
 * Pins the fixed texts shown to the user for each platform and the function that fills values into
 * them. The Mac texts are compared in full, so any edit to one has to be repeated here. The Linux
 * texts are searched for Mac terms, and both tables are searched for empty fields. The texts keep
 * their {} places unfilled, and the last test covers how those are filled.
 */
#include "model/DiagnosisWords.h"

#include "text/TextPattern.h"

#include <gtest/gtest.h>
#include <string>

namespace framewell {
namespace {

// The design's texts, as a Mac (real or simulated) must show them: byte for byte.
TEST(DiagnosisWords, TheMacHasTheDesignsTexts) {
    const DiagnosisWords& mac = DiagnosisWords::of(Platform::mac);
    EXPECT_EQ(mac.clearHeadline, "No obvious Mac display issue found");
    EXPECT_EQ(mac.watchHeadline, "Check for screen sharing");
    EXPECT_EQ(mac.blockingHeadline, "Check your display setup");
    // The apostrophe is U+2019, spelled out as its three UTF-8 bytes. A plain ASCII apostrophe in
    // the table would fail this comparison.
    EXPECT_EQ(mac.clearSubtext,
              "This scan can\xE2\x80\x99t verify video frames or copy protection. If audio plays "
              "without a picture, try the checks below.");
    EXPECT_EQ(mac.watchSubtext,
              "Check the macOS screen-sharing indicator. App activity alone cannot confirm a recording.");
    EXPECT_EQ(mac.blockingSubtext, "Try one directly connected display, then replay the same scene.");
    EXPECT_EQ(mac.reportTitle, "Framewell Report ({})");
    EXPECT_EQ(mac.statusLine, "Status: {}");
    EXPECT_EQ(mac.captureLine, "macOS Screen Capture Daemon (replayd): {}");
    EXPECT_EQ(mac.captureBusy, "CPU activity ({}% CPU)");
    EXPECT_EQ(mac.captureIdle, "Idle");
    EXPECT_EQ(mac.activeHeading, "Apps to check:");
    EXPECT_EQ(mac.activeLine, "- {} ({}% CPU, up {}): {}");
    EXPECT_EQ(mac.displayHeading, "Display & Cable Findings:");
    EXPECT_EQ(mac.displayLine, "- {}: {}");
    EXPECT_EQ(mac.standbyHeading, "Other open helpers:");
    EXPECT_EQ(mac.standbyLine, "- {} ({}% CPU)");
    EXPECT_EQ(mac.activeFindingHeadline, "Check sharing status");
    EXPECT_EQ(mac.standbyFindingHeadline, "Open");
    EXPECT_EQ(mac.mirroringTitle, "Display Mirroring is turned on");
    EXPECT_EQ(mac.mirroringDetail,
              "Mirroring your screen (including to AirPlay, Sidecar, or a second monitor) "
              "often breaks HDCP copy protection and blacks out streaming video.");
    EXPECT_EQ(mac.virtualTitle, "Virtual or wireless display detected");
    EXPECT_EQ(mac.virtualDetail,
              "Turn off any virtual or wireless display temporarily and check whether the picture returns.");
}

// What a Linux user must never read, and what no table may leave out (a field that a table's initializer
// forgot is empty).
TEST(DiagnosisWords, LinuxNeverSpeaksOfTheMacAndNoTextIsMissing) {
    for (std::string_view text : DiagnosisWords::of(Platform::linuxDesktop).texts()) {
        for (std::string_view mac : {"macOS", "Mac", "Finder", "\u2318", "menu bar", "MacBook", "Safari",
                                     "Sorrel", "replayd", "AirPlay", "Sidecar"}) {
            EXPECT_EQ(text.find(mac), std::string_view::npos) << '"' << text << "\" says " << mac;
        }
    }
    // Both tables are checked, and the platform's name in the message tells which one has the gap.
    for (Platform platform : {Platform::mac, Platform::linuxDesktop}) {
        for (std::string_view text : DiagnosisWords::of(platform).texts()) {
            EXPECT_FALSE(text.empty()) << platformName(platform);
        }
    }
}

TEST(TextPattern, FillsInOrderAndLeavesTheValuesAlone) {
    // Values are taken in order: "Zoom" goes to the first {} and "7.0" to the second. The percent
    // sign has no special meaning.
    EXPECT_EQ(text::filled("- {} ({}% CPU)", {"Zoom", "7.0"}), "- Zoom (7.0% CPU)");
    // An inserted value is not scanned again. If it were, the "x" would land inside the first
    // value and not after it.
    EXPECT_EQ(text::filled("{}{}", {"{}", "x"}), "{}x") << "a value's own braces are not a place to fill";
    // Surplus values are ignored, so a text without places can share a call with one that has
    // them.
    EXPECT_EQ(text::filled("Idle", {"unused"}), "Idle");
    // A place without a value becomes empty: the first takes "1", the second nothing, which leaves
    // the trailing space.
    EXPECT_EQ(text::filled("a {} b {}", {"1"}), "a 1 b ");
}

} // namespace
} // namespace framewell
