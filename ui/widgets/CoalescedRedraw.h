#pragma once

#include "services/MainQueue.h"

#include <functional>
#include <memory>

namespace framewell {

// A view's redraw on the next turn of the main queue. The engine tells its observers before it assigns, so
// a view that drew inside the notification would draw the old value; and a scan's result announces several
// properties in a row, which come to one redraw here. Main thread only.
class CoalescedRedraw {
public:
    CoalescedRedraw(std::shared_ptr<MainQueue> mainQueue, std::function<void()> redraw);
    CoalescedRedraw(const CoalescedRedraw&) = delete;
    CoalescedRedraw& operator=(const CoalescedRedraw&) = delete;

    // Runs the redraw on the next turn; every request until it runs is the same redraw. A redraw asked for
    // while it runs comes on the turn after. One that has not run when this object goes never runs.
    void request();

private:
    struct State {
        std::function<void()> redraw;
        bool pending = false;
    };

    std::shared_ptr<MainQueue> mainQueue_;
    std::shared_ptr<State> state_; // the queued step holds it weakly
};

} // namespace framewell
