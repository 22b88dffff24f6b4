#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace framewell {

// The project's own drawings of the symbols the interface names ("play.tv", "arrow.clockwise", ...),
// stored as single-colour SVG resources and drawn in any colour. A name without a drawing gives an
// empty pixmap.
class SymbolImage {
public:
    // A square pixmap of `size` device-independent pixels for a screen of `devicePixelRatio`.
    static QPixmap render(const QString& name, int size, const QColor& colour, qreal devicePixelRatio = 1.0);
    static bool exists(const QString& name);
    static QString resourcePath(const QString& name);
};

} // namespace framewell
