/*
 * Checks how redraw requests merge by turning the main queue by hand: request() only leaves work
 * on the queue, and the callback runs inside runDue(), so the count before and after each turn
 * tells what was drawn.
 */
#include "ui/widgets/CoalescedRedraw.h"

#include "services/manual/ManualMainQueue.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

TEST(CoalescedRedraw, TheRequestsOfOneTurnAreOneRedrawOnTheNextAndOneAskedForWhileDrawingIsNotLost) {
    auto queue = std::make_shared<ManualMainQueue>();
    int redraws = 0;
    CoalescedRedraw* self = nullptr;
    CoalescedRedraw redraw(queue, [&] {
        if (++redraws == 2) {
            self->request(); // a change announced while drawing
        }
    });
    self = &redraw;

    redraw.request();
    redraw.request();
    redraw.request();
    EXPECT_EQ(redraws, 0) << "never inside the notification, before the engine assigns";
    queue->runDue();
    EXPECT_EQ(redraws, 1);

    redraw.request();
    queue->runDue();
    // From 1 to 3 in one runDue(): the second redraw asks again, and the third follows before the
    // queue is empty.
    EXPECT_EQ(redraws, 3);
    EXPECT_EQ(queue->runDue(), 0u);
}

TEST(CoalescedRedraw, AViewThatGoesBeforeItsTurnIsNotDrawn) {
    auto queue = std::make_shared<ManualMainQueue>();
    int redraws = 0;
    {
        CoalescedRedraw redraw(queue, [&] { ++redraws; });
        redraw.request();
    }
    // The queue outlives the redraw here, so a turn still waiting in it must not reach the
    // callback.
    queue->runDue();
    EXPECT_EQ(redraws, 0);
}

} // namespace
} // namespace framewell
