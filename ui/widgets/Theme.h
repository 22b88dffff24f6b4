#pragma once

#include "ui/viewmodel/SeverityTint.h"

#include <QColor>
#include <QFont>
#include <QPalette>

namespace framewell {

// Colours and type of the popover, taken from the widget's palette so that a dark desktop theme gives a
// dark popover. Severity colours are the platform's system green, yellow and orange in the shade for
// the current appearance. Sizes are in device-independent pixels, the unit the layout numbers use.
class Theme {
public:
    explicit Theme(const QPalette& palette);

    bool isDark() const { return dark_; }
    QColor tint(SeverityTint tint) const;
    QColor orange() const { return tint(SeverityTint::orange); }
    QColor primary() const { return primary_; }
    QColor secondary() const { return secondary_; }
    // The primary colour at `opacity` (0 to 1), for the faint fills and outlines of cards.
    QColor primaryAt(qreal opacity) const { return withOpacity(primary_, opacity); }
    static QColor withOpacity(QColor colour, qreal opacity);
    // `colour` as it looks over the window background, made opaque.
    QColor flatten(const QColor& colour) const;

    static QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);
    static QFont caption(QFont::Weight weight = QFont::Normal) { return font(captionSize, weight); }
    static QFont caption2(QFont::Weight weight = QFont::Normal) { return font(caption2Size, weight); }

    static constexpr int captionSize = 11;
    static constexpr int caption2Size = 10;

private:
    bool dark_;
    QColor window_;
    QColor primary_;
    QColor secondary_;
};

} // namespace framewell
