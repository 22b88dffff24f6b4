/*
 * Sends clipboard writes to the Wayland clipboard when Qt runs on X11 inside a Wayland session,
 * and to Qt's own when that one is absent or reports failure.
 */
#include "SessionClipboard.h"

#include <QGuiApplication>

namespace framewell {

SessionClipboard::SessionClipboard() {
    if (QGuiApplication::platformName() == QLatin1String("xcb") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        wayland_ = std::make_unique<DataControlClipboard>();
    }
}

void SessionClipboard::clearContents() {
    if (!wayland_ || !wayland_->set(std::nullopt)) {
        qt_.clearContents();
    }
}

bool SessionClipboard::setString(const std::string& text) {
    return (wayland_ && wayland_->set(text)) || qt_.setString(text);
}

} // namespace framewell
