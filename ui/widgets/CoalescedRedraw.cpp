#include "CoalescedRedraw.h"

namespace framewell {

CoalescedRedraw::CoalescedRedraw(std::shared_ptr<MainQueue> mainQueue, std::function<void()> redraw)
    : mainQueue_(std::move(mainQueue)), state_(std::make_shared<State>(State{.redraw = std::move(redraw)})) {
}

void CoalescedRedraw::request() {
    if (state_->pending) {
        return;
    }
    state_->pending = true;
    mainQueue_->post([weak = std::weak_ptr<State>(state_)] {
        // Held for the redraw's length: the redraw may end the view that owns this object.
        if (std::shared_ptr<State> state = weak.lock()) {
            state->pending = false;
            state->redraw();
        }
    });
}

} // namespace framewell
