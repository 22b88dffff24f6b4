#pragma once

#include "ui/viewmodel/TrayItemModel.h"

#include <optional>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <string>

namespace framewell {

// The tray item's image: the state symbol alone, or in the blocking state the symbol with the count
// beside it, laid out by TrayCountLayout so that any number fits. Tray symbols are single-colour
// ("symbolic") and never take the severity colour. Hosts pick the size they draw from the sizes in the
// icon, so each size is drawn for itself rather than scaled.
class TrayIconPainter {
public:
    static constexpr QRgb lightGlyph = 0xFFF2F2F2;
    static constexpr QRgb darkGlyph = 0xFF262626;
    static constexpr QRgb plateColour = 0xFF2B2B2B;

    // How the icon is drawn: the glyph's colour, and a plate of its own behind it where the panel's colour
    // is unknown. A light glyph on a dark plate stands out at least 3:1 on any panel: on a dark one the
    // glyph does, on a light one the plate does, and the glyph always does on the plate.
    struct Look {
        QColor glyph;
        bool plate = false;
        bool operator==(const Look&) const = default;
    };
    // The look for a panel whose glyph colour the desktop told, or the plated one when it told nothing.
    static Look lookFor(std::optional<QColor> toldGlyph);

    // The glyph colour for a panel whose background is `backdrop`: dark on light panels, light on dark
    // ones, and light when the backdrop is unknown (most panels are dark). The icon is also marked as a
    // mask so that hosts that recolour symbolic images (the macOS menu bar) may.
    static QColor glyphFor(std::optional<QColor> backdrop);

    static QIcon icon(const TrayItemModel& model, const Look& look);
    static QImage image(const TrayItemModel& model, int size, const Look& look);
    static QImage image(const TrayItemModel& model, int size, const QColor& glyph) {
        return image(model, size, Look{glyph, false});
    }

private:
    static QFont countFont(int pixels);
    static QPixmap symbolImage(const std::string& symbol, int size, const QColor& colour);
    // `fill`: the share of `size` the symbol alone takes.
    static void drawContent(QPainter& painter, const TrayItemModel& model, int size, const QColor& colour,
                            double fill);
};

} // namespace framewell
