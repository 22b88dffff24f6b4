#include "ui/viewmodel/IconPresence.h"

#include "services/manual/ManualMainQueue.h"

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

} // namespace
} // namespace framewell
