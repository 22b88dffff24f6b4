/*
 * Sends clipboard writes to the Wayland data control when Qt runs on xcb inside a Wayland session,
 * and to Qt's clipboard otherwise or when that write fails.
 */
#include "SessionPasteboard.h"

#include <QGuiApplication>

namespace framewell {

SessionPasteboard::SessionPasteboard() {
    if (QGuiApplication::platformName() == QLatin1String("xcb") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        wayland_ = std::make_unique<DataControlClipboard>();
    }
}

void SessionPasteboard::clearContents() {
    // nullopt stands for clearing.
    if (!wayland_ || !wayland_->set(std::nullopt)) {
        qt_.clearContents();
    }
}

bool SessionPasteboard::setString(const std::string& text) {
    return (wayland_ && wayland_->set(text)) || qt_.setString(text);
}

} // namespace framewell
