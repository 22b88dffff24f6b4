#pragma once

#include "services/DesktopActivation.h"
#include "services/tray/WindowSystem.h"

#include <memory>

class QWidget;

namespace framewell {

// Puts a top-level window in front of the user, wherever it was: hidden, minimised, on another desktop or
// behind other windows. The toolkit's own steps (show, raise, activate) go first; then the launch's
// activation token, where it has one, goes to the window system (WindowSystem); the desktop's activation
// service, where there is one, then moves the window to the current desktop and asks for it to be made
// active under the launch's context. A window shown just now reaches the window manager only a moment
// later, and the service's requests do nothing before then: they are sent again once it is on screen.
class WindowPresenter {
public:
    // Either may be null.
    WindowPresenter(std::shared_ptr<DesktopActivation> activation,
                    std::shared_ptr<WindowSystem> windows = nullptr);

    void present(QWidget& window, const LaunchContext& context);

private:
    std::shared_ptr<DesktopActivation> activation_;
    std::shared_ptr<WindowSystem> windows_;
};

} // namespace framewell
