#pragma once

#include "engine/FramewellEngine.h"
#include "services/tray/DesktopNotices.h"
#include "ui/viewmodel/CaptureNotice.h"
#include "ui/viewmodel/InterfaceWords.h"

#include <functional>
#include <memory>
#include <optional>

namespace framewell {

// Tells the desktop when the picture is at risk: after each scan, what captureNotice decides, shown as
// one notice that the next replaces, in the desktop's usual time, with buttons where it has them. A click
// on it opens Framewell (onOpen); its Mute button mutes the app it names. Main thread.
class CaptureNotifier {
public:
    // `notices` null: the platform has none, and nothing is told.
    CaptureNotifier(std::shared_ptr<FramewellEngine> engine, std::shared_ptr<MainQueue> mainQueue,
                    std::unique_ptr<DesktopNotices> notices);
    ~CaptureNotifier();
    CaptureNotifier(const CaptureNotifier&) = delete;
    CaptureNotifier& operator=(const CaptureNotifier&) = delete;

    // The notice was clicked, or its Open button pressed.
    std::function<void(const LaunchContext& context)> onOpen;

private:
    void scanned();

    std::shared_ptr<FramewellEngine> engine_;
    std::shared_ptr<MainQueue> mainQueue_;
    const InterfaceWords& words_;
    std::optional<CaptureNotice> shown_; // the notice shown last
    bool up_ = false;                    // and it is still up, or on its way
    std::uint64_t generation_ = 0;       // counts the notices shown: an answer is for the one it counts
    std::shared_ptr<void> alive_ = std::make_shared<int>(0);
    std::shared_ptr<void> observation_;
    std::unique_ptr<DesktopNotices> notices_; // last: its answers touch the rest
};

} // namespace framewell
