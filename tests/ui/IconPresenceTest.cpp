#include "ui/viewmodel/IconPresence.h"

#include "services/manual/ManualMainQueue.h"
#include "ui/viewmodel/TrayWords.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

using S = WatchSeverity;

struct Presence {
    std::shared_ptr<ManualMainQueue> queue = std::make_shared<ManualMainQueue>();
    int changes = 0;
    IconPresence presence{queue, [this] { ++changes; }};
    bool quiet = true;
    S overall = S::clear;
    bool shown() { return presence.update(quiet, false, overall); }
};

// An app hovering around its threshold turns the verdict from watch to clear and back scan after scan:
// the icon stays up the whole time, and goes only a full hold after the last verdict that needed a look.
TEST(IconPresence, AVerdictThatFlipsKeepsOneSteadyIconUntilAHoldAfterTheLastAlert) {
    Presence p;
    EXPECT_FALSE(p.shown());
    for (int scan = 0; scan < 12; ++scan) {
        p.overall = scan % 2 == 0 ? S::watch : S::clear;
        EXPECT_TRUE(p.shown()) << "scan " << scan;
        p.queue->advance(5);
    }
    p.queue->advance(IconPresence::holdSeconds - 5 - 0.5);
    EXPECT_EQ(p.changes, 0);
    EXPECT_TRUE(p.shown());
    p.queue->advance(1);
    EXPECT_EQ(p.changes, 1) << "the end of the hold asks for a redraw";
    EXPECT_FALSE(p.shown());
}

TEST(IconPresence, ChangingHideWhenClearEndsAHoldAtOnceAndShowingAlwaysNeedsNone) {
    Presence p;
    p.overall = S::blocking;
    EXPECT_TRUE(p.shown());
    p.overall = S::clear;
    EXPECT_TRUE(p.shown());
    p.quiet = false; // the user asks for the icon: shown, and no hold left behind
    EXPECT_TRUE(p.shown());
    EXPECT_FALSE(p.presence.holding());
    p.quiet = true; // and hides it again while clear: gone at once
    EXPECT_FALSE(p.shown());
    p.queue->advance(IconPresence::holdSeconds);
    EXPECT_EQ(p.changes, 0);
}

// Each platform's own words: a Linux desktop never hears of the menu bar, macOS or Finder, and a
// simulated Mac keeps its menu bar.
TEST(TrayWords, EachPlatformNamesItsOwnIconAndWhatFramewellReads) {
    TrayWords onLinux = TrayWords::forPlatform(Platform::linuxDesktop);
    TrayWords mac = TrayWords::forPlatform(Platform::mac);
    for (const std::string& text :
         {onLinux.hintTitle, onLinux.hintBody, onLinux.aboutReads, onLinux.aboutPrivacy}) {
        EXPECT_EQ(text.find("menu bar"), std::string::npos) << text;
        EXPECT_EQ(text.find("macOS"), std::string::npos) << text;
        EXPECT_EQ(text.find("Finder"), std::string::npos) << text;
    }
    EXPECT_NE(onLinux.hintTitle.find("tray icon"), std::string::npos);
    EXPECT_NE(onLinux.hintBody.find("launch Framewell again"), std::string::npos);
    EXPECT_NE(onLinux.aboutReads.find("/proc"), std::string::npos);
    EXPECT_NE(mac.hintTitle.find("menu bar icon"), std::string::npos);
    EXPECT_NE(mac.aboutReads.find("system_profiler"), std::string::npos);
    EXPECT_NE(onLinux.aboutPrivacy.find("never opens a network connection"), std::string::npos);

    std::vector<std::string> entries;
    for (const auto& entry : onLinux.menu) {
        EXPECT_EQ(entry.text.empty(), !entry.action.has_value());
        if (entry.action) {
            entries.push_back(entry.text);
        }
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"Open Framewell", "Check now", "Copy report",
                                                 "About Framewell", "Quit Framewell"}));
}

} // namespace
} // namespace framewell
