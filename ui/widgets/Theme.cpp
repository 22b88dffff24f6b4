/*
 * Derives the popover's colours and type sizes from a palette and the application font. The
 * constructor fixes the window, primary, secondary and outline colours; the later colour methods
 * build on these. Translucent colours are flattened over the window before they serve as a
 * surface, because contrast is judged on what is finally seen. Legibility is reached by stepping a
 * colour towards the primary one, or towards black under a white label, and stopping at the first
 * step that meets the target. Fonts and symbol sizes scale from a 13-unit design base.
 */
#include "Theme.h"

#include "Contrast.h"

#include <algorithm>
#include <cmath>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace framewell {

Theme::Theme(const QPalette& palette)
    : dark_(palette.color(QPalette::Window).lightnessF() < 0.5), window_(palette.color(QPalette::Window)),
      primary_(palette.color(QPalette::WindowText)), secondary_(palette.color(QPalette::PlaceholderText)) {
    // Some styles leave the placeholder colour equal to the text colour; secondary text must read dimmer.
    if (secondary_.rgb() == primary_.rgb() && secondary_.alpha() == primary_.alpha()) {
        secondary_ = withOpacity(primary_, 0.55);
    }
    // The outline is computed first because it starts from the raw dimmed colour; after the next
    // line secondary_ has been strengthened for text, and the outline would come out heavier than
    // a control needs.
    outline_ = legibleOnEverySurface(secondary_, Contrast::targetForControls);
    secondary_ = legibleOnEverySurface(secondary_, Contrast::targetForText);
}

std::vector<QColor> Theme::textSurfaces() const {
    // Reads only dark_, window_ and primary_, which the initialisers have set, so the constructor
    // can call this before secondary_ is final. A new fill that carries secondary text belongs in
    // this list, or its contrast goes unchecked.
    std::vector<QColor> surfaces{window_, flatten(primaryAt(0.04)), flatten(primaryAt(0.05)),
                                 flatten(primaryAt(0.07)), flatten(withOpacity(orange(), 0.08))};
    for (SeverityTint t :
         {SeverityTint::green, SeverityTint::yellow, SeverityTint::orange, SeverityTint::neutral}) {
        surfaces.push_back(flatten(withOpacity(tint(t), 0.11)));
    }
    return surfaces;
}

QColor Theme::legibleOnEverySurface(const QColor& dimmed, double target) const {
    // The palette's dimmed text often reads at about 3.5:1 on the cards; move it towards the primary
    // colour only as far as every surface a secondary text is drawn on needs.
    std::vector<QColor> surfaces = textSurfaces();
    constexpr int steps = 40;
    for (int step = 0; step <= steps; ++step) {
        // Step 0 tries the colour unchanged, step 10 is a quarter of the way and step 40 is the
        // primary colour itself.
        QColor candidate = Contrast::mix(dimmed, primary_, static_cast<double>(step) / steps);
        bool legible = std::all_of(surfaces.begin(), surfaces.end(), [&](const QColor& surface) {
            return Contrast::ratio(Contrast::over(candidate, surface), surface) >= target;
        });
        if (legible) {
            return candidate;
        }
    }
    // Reached when even the primary colour misses the target on some surface; it is the strongest
    // choice on offer.
    return primary_;
}

QColor Theme::legibleOn(const QColor& colour, const QColor& surface, double target) const {
    QColor under = flatten(surface);
    constexpr int steps = 40;
    QColor candidate = colour;
    for (int step = 0; step <= steps; ++step) {
        // If no step reaches the target, the loop ends with the last candidate, which is the
        // primary colour, so the result may still fall short of `target`.
        candidate = Contrast::mix(colour, primary_, static_cast<double>(step) / steps);
        if (Contrast::ratio(Contrast::over(candidate, under), under) >= target) {
            break;
        }
    }
    return candidate;
}

QColor Theme::labelOn(const QColor& fill) {
    QColor white(Qt::white);
    QColor black(Qt::black);
    if (Contrast::ratio(white, fill) >= Contrast::targetForText) {
        return white;
    }
    // White has missed the target here, so the better of the two wins, and a tie goes to white.
    return Contrast::ratio(black, fill) > Contrast::ratio(white, fill) ? black : white;
}

QColor Theme::fillForWhiteLabel(const QColor& colour) const {
    QColor fill = flatten(colour);
    QColor black(Qt::black);
    // The contrast is tested before each darkening, so a colour that already suits white comes
    // back merely flattened. Each mix starts again from the original colour in twentieths, so the
    // darkening does not compound.
    for (int step = 0; step <= 20 && Contrast::ratio(Qt::white, fill) < Contrast::targetForText; ++step) {
        fill = Contrast::mix(flatten(colour), black, step / 20.0);
    }
    return fill;
}

QColor Theme::tint(SeverityTint tint) const {
    switch (tint) {
    case SeverityTint::green:
        return dark_ ? QColor(0x30, 0xD1, 0x58) : QColor(0x34, 0xC7, 0x59);
    case SeverityTint::yellow:
        return dark_ ? QColor(0xFF, 0xD6, 0x0A) : QColor(0xFF, 0xCC, 0x00);
    case SeverityTint::neutral:
        return dark_ ? QColor(0x98, 0x98, 0x9D) : QColor(0x8E, 0x8E, 0x93);
    case SeverityTint::orange:
        break;
    }
    // Orange leaves the switch to end here, which also gives any value outside the enum a colour.
    return dark_ ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xFF, 0x95, 0x00);
}

QColor Theme::red() const {
    return dark_ ? QColor(0xFF, 0x45, 0x3A) : QColor(0xFF, 0x3B, 0x30);
}

QColor Theme::withOpacity(QColor colour, qreal opacity) {
    // Multiplies the alpha already there: a colour at 0.5 given opacity 0.5 ends at 0.25.
    colour.setAlphaF(colour.alphaF() * opacity);
    return colour;
}

QColor Theme::flatten(const QColor& colour) const {
    qreal a = colour.alphaF();
    // Black at alpha 0.25 over a white window gives 0 x 0.25 + 1 x 0.75 = 0.75 in each channel.
    auto mix = [a](qreal over, qreal under) { return over * a + under * (1 - a); };
    return QColor::fromRgbF(static_cast<float>(mix(colour.redF(), window_.redF())),
                            static_cast<float>(mix(colour.greenF(), window_.greenF())),
                            static_cast<float>(mix(colour.blueF(), window_.blueF())));
}

QFont Theme::text(qreal designSize, QFont::Weight weight) {
    QFont f = QGuiApplication::font();
    // Qt reports a point size of -1 for a font set in pixels, so the sign tells which unit to
    // scale.
    if (f.pointSizeF() > 0) {
        f.setPointSizeF(f.pointSizeF() * designSize / designBase);
    } else {
        // A font set in pixels (some platform themes do) scales the same way.
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pixelSize() * designSize / designBase))));
    }
    f.setWeight(weight);
    return f;
}

qreal Theme::typeScale() {
    // QFontInfo gives the size in pixels even when the font was set in points.
    int pixels = QFontInfo(QGuiApplication::font()).pixelSize();
    return pixels > 0 ? pixels / designBase : 1.0;
}

int Theme::scaled(int designPixels) {
    // With a 16-pixel font, 11 becomes 11 x 16/13 = 13.5, rounded to 14; the floor of 1 keeps a
    // symbol from vanishing.
    return std::max(1, static_cast<int>(std::lround(designPixels * typeScale())));
}

int Theme::textWidth(const QFont& font, const QString& text) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

} // namespace framewell
