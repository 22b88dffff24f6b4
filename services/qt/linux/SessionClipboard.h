#pragma once

#include "services/linux/wayland/DataControlClipboard.h"
#include "services/qt/QtClipboard.h"

#include <memory>

namespace framewell {

// The desktop's clipboard on a Linux session: Qt's (the X clipboard on X11, the Wayland one on Wayland);
// under XWayland the Wayland one, which Qt on X11 cannot reach, set through data control where the
// compositor offers it (DataControlClipboard). The compositor hands it on to X clients itself. Setting the
// X clipboard as well would race with that: the compositor copies a new X selection over the Wayland one
// a moment later, and its copy of Qt's may come out empty. Needs the Qt application object.
class SessionClipboard final : public Clipboard {
public:
    SessionClipboard();

    void clearContents() override;
    // Under XWayland the Wayland clipboard, else (or when the compositor offers no data control) Qt's.
    bool setString(const std::string& text) override;

private:
    QtClipboard qt_;
    std::unique_ptr<DataControlClipboard> wayland_;
};

} // namespace framewell
