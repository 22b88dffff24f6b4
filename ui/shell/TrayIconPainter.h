#pragma once

#include "ui/viewmodel/MenuBarItemModel.h"

#include <optional>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>

namespace framewell {

// The tray item's image: the state symbol alone, or in the blocking state the symbol with the count
// beside it, laid out by TrayCountLayout so that any number fits. Tray symbols are single-colour
// ("symbolic") and never take the severity colour. Hosts pick the size they draw from the sizes in the
// icon, so each size is drawn for itself rather than scaled.
class TrayIconPainter {
public:
    static constexpr QRgb lightGlyph = 0xFFF2F2F2;
    static constexpr QRgb darkGlyph = 0xFF262626;

    // The glyph colour for a panel whose background is `backdrop`: dark on light panels, light on dark
    // ones, and light when the backdrop is unknown (most panels are dark). The icon is also marked as a
    // mask so that hosts that recolour symbolic images (the macOS menu bar) may.
    static QColor glyphFor(std::optional<QColor> backdrop);

    static QIcon icon(const MenuBarItemModel& model, const QColor& glyph);
    static QImage image(const MenuBarItemModel& model, int size, const QColor& glyph);

private:
    static QFont countFont(int pixels);
};

} // namespace framewell
