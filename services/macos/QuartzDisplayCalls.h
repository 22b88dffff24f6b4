#pragma once

#include "QuartzDisplays.h"

namespace framewell {

// QuartzDisplays' calls on a Mac: CoreGraphics' display list, and the system's word of changes, which
// Quartz gives through its reconfiguration callback (on the thread that runs the main run loop, so only
// while one turns: in the tray app, not in a --report run) and the workspace through its wake notification.
class QuartzDisplayCalls final : public QuartzDisplays::Calls {
public:
    QuartzDisplayCalls() = default;
    ~QuartzDisplayCalls() override;
    QuartzDisplayCalls(const QuartzDisplayCalls&) = delete;
    QuartzDisplayCalls& operator=(const QuartzDisplayCalls&) = delete;

    std::int32_t activeDisplayList(std::uint32_t maxCount, DisplayId* ids, std::uint32_t* count) override;
    bool isInMirrorSet(DisplayId display) override;
    void tellChangesTo(QuartzDisplays& displays) override;

private:
    QuartzDisplays* told_ = nullptr;
    bool callbackRegistered_ = false;
    void* wakeObserver_ = nullptr; // the notification centre's token, retained
};

} // namespace framewell
