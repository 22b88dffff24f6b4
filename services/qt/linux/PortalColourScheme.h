#pragma once

#include <functional>
#include <QTimer>

namespace framewell {

// The desktop's light or dark preference: the "color-scheme" setting in the "org.freedesktop.appearance"
// namespace of the desktop portal's Settings interface, on the session bus, followed as it changes.
class PortalColourScheme {
public:
    enum class Preference { none, dark, light };

    PortalColourScheme();
    PortalColourScheme(const PortalColourScheme&) = delete;
    PortalColourScheme& operator=(const PortalColourScheme&) = delete;

    // The preference now; none when no portal runs, it does not answer within a short time, or the
    // desktop states none. A portal that is not running is not started for this.
    Preference preference() const;

    // The portal announced a change of its settings (a burst of announcements comes as one call).
    std::function<void()> onChanged;

private:
    QTimer settle_;
};

} // namespace framewell
