#include "services/qt/WindowPlacement.h"

#include <QGuiApplication>

namespace framewell {

// A Wayland client can neither place its windows nor read the pointer outside its own surfaces. An X11
// client under XWayland can do both, but to no purpose: the X pointer is wherever it last crossed an X
// window (a click on a Wayland bar never reaches it), and X coordinates do not say which output is which
// bar's. Only an X server of its own, with no compositor around it, tells the truth.
bool WindowPlacement::followsThePointer() {
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) {
        return false;
    }
    return !(platform == QLatin1String("xcb") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
}

} // namespace framewell
