#pragma once

#include "ui/viewmodel/MenuBarItemModel.h"

#include <QColor>
#include <QIcon>
#include <QImage>

namespace framewell {

// The tray item's image: the state symbol alone, or in the blocking state the symbol with the count
// beside it. Tray symbols are single-colour ("symbolic") and never take the severity colour. Hosts pick
// the size they draw from the sizes in the icon, so each size is drawn for itself rather than scaled.
class TrayIconPainter {
public:
    // Light on the dark panels most desktops use; marked as a mask so that hosts that recolour
    // symbolic images (the macOS menu bar) may.
    static constexpr QRgb glyphColour = 0xFFF2F2F2;

    static QIcon icon(const MenuBarItemModel& model);
    static QImage image(const MenuBarItemModel& model, int size, QColor colour = QColor::fromRgba(glyphColour));
};

} // namespace framewell
