#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <QColor>

namespace framewell {

// What the desktop says about the panel that shows the tray icon, asked before the icon is first drawn so
// that the very first picture has a glyph that stands out from the panel. Each desktop platform's tray
// wiring makes its own (TrayServices::makeAppearance); the Mac's makes none, since its menu bar recolours
// the icon, a template image, by itself.
class TrayAppearance {
public:
    virtual ~TrayAppearance() = default;

    // The glyph colour for the panel as the desktop describes it now, or nothing when it tells nothing.
    // Fully transparent while a tray host that has just appeared is still drawing itself: the icon docks
    // unseen, and onChanged follows within a moment. Main thread; may ask the display server or the
    // session bus, with short time limits.
    virtual std::optional<QColor> glyphColour() = 0;

    // Runs on the main thread when glyphColour() may have changed: a tray host appeared or the desktop
    // switched between light and dark.
    std::function<void()> onChanged;

    // The glyph that stands out on a panel of a given colour: the interface's choice, which the desktop's
    // word is turned into whenever that word is a panel colour or a light or dark preference.
    using GlyphForPanel = std::function<QColor(const QColor& panel)>;
};

} // namespace framewell
