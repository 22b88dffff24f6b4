#pragma once

#include "engine/FramewellEngine.h"
#include "services/tray/DesktopNotifications.h"
#include "ui/viewmodel/CaptureNotice.h"
#include "ui/viewmodel/InterfaceWords.h"

#include <functional>
#include <memory>
#include <optional>

namespace framewell {

// Tells the desktop when the picture is at risk: after each scan, what captureNotice decides, shown as
// one notification that the next replaces. A click on it opens Framewell (onOpen); its Mute action mutes
// the app it names. Main thread.
class CaptureNotifier {
public:
    CaptureNotifier(std::shared_ptr<FramewellEngine> engine, std::shared_ptr<MainQueue> mainQueue,
                    std::unique_ptr<DesktopNotifications> notifications);
    ~CaptureNotifier();
    CaptureNotifier(const CaptureNotifier&) = delete;
    CaptureNotifier& operator=(const CaptureNotifier&) = delete;

    // The notification was clicked, or its Open action chosen.
    std::function<void(const LaunchContext& context)> onOpen;

    static constexpr const char* openAction = "default";
    static constexpr const char* muteAction = "mute";

private:
    void scanned();

    std::shared_ptr<FramewellEngine> engine_;
    std::shared_ptr<MainQueue> mainQueue_;
    std::unique_ptr<DesktopNotifications> notifications_;
    const InterfaceWords& words_;
    std::optional<CaptureNotice> shown_; // the notice shown last
    std::shared_ptr<void> alive_ = std::make_shared<int>(0);
    std::shared_ptr<void> observation_;
};

} // namespace framewell
