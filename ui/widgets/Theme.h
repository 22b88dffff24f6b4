#pragma once

#include "Contrast.h"
#include "ui/viewmodel/SeverityTint.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <vector>

namespace framewell {

// Colours and type of the popover, taken from the widget's palette so that a dark desktop theme gives a
// dark popover. Severity colours are the platform's system green, yellow and orange in the shade for
// the current appearance. Layout sizes are in device-independent pixels, the unit the layout numbers
// use; type follows the desktop's font.
class Theme {
public:
    explicit Theme(const QPalette& palette);

    bool isDark() const { return dark_; }
    QColor tint(SeverityTint tint) const;
    QColor orange() const { return tint(SeverityTint::orange); }
    // The system red: the forced step of a quit, which destroys what the app had not saved.
    QColor red() const;
    QColor primary() const { return primary_; }
    // The dimmed colour of explanations, labels and quiet buttons; legible (4.5:1 as drawn) on every
    // surface.
    QColor secondary() const { return secondary_; }
    // `colour` (a severity colour, say) as a text on `surface` (translucent or not, over the window):
    // itself where it reads, else moved towards the primary colour only as far as Contrast::targetForText
    // needs, so that it keeps its hue: a dark amber for yellow on a light card.
    QColor legibleOn(const QColor& colour, const QColor& surface,
                     double target = Contrast::targetForText) const;
    // The outline of a checkbox's box: a control's contrast (3:1 as drawn) on every surface.
    QColor controlOutline() const { return outline_; }
    // The primary colour at `opacity` (0 to 1), for the faint fills and outlines of cards.
    QColor primaryAt(qreal opacity) const { return withOpacity(primary_, opacity); }
    static QColor withOpacity(QColor colour, qreal opacity);
    // `colour` as it looks over the window background, made opaque.
    QColor flatten(const QColor& colour) const;
    // White, or black where white would not reach Contrast::targetForText on `fill` (the system orange).
    static QColor labelOn(const QColor& fill);
    // `colour` made opaque over the window and darkened as far as a white label on it needs.
    QColor fillForWhiteLabel(const QColor& colour) const;

    // The design's type sizes are points of a 13-point system font. On the desktop they are taken
    // relative to the application's font, so that text follows the size (and resolution) the user
    // chose: with a 10-point desktop font, the 11-point caption is 10 x 11/13 points.
    static constexpr qreal designBase = 13;
    static QFont text(qreal designSize, QFont::Weight weight = QFont::Normal);
    static QFont caption(QFont::Weight weight = QFont::Normal) { return text(captionSize, weight); }
    static QFont caption2(QFont::Weight weight = QFont::Normal) { return text(caption2Size, weight); }
    // How much larger than the design the desktop's type is: symbols beside text grow with it.
    static qreal typeScale();
    static int scaled(int designPixels);
    // The width `text` takes on one line, rounded up: QFontMetrics rounds to the nearest pixel, and a box
    // made that much too narrow for its text wraps or elides it.
    static int textWidth(const QFont& font, const QString& text);

    static constexpr qreal captionSize = 11;
    static constexpr qreal caption2Size = 10;

private:
    // The window and every fill a secondary text is drawn on: cards, groups, the badge, the status
    // card in each severity colour, the display-issue card.
    std::vector<QColor> textSurfaces() const;
    QColor legibleOnEverySurface(const QColor& dimmed, double target) const;

    bool dark_;
    QColor window_;
    QColor primary_;
    QColor secondary_;
    QColor outline_;
};

} // namespace framewell
