/*
 * Measures how well two colours stand apart and blends colours channel by channel. Ratios go
 * through linear light, while the blends work directly on the encoded sRGB channels.
 */
#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace framewell {

namespace {

// Undoes the sRGB transfer curve for a channel from 0 to 1; near black the curve is a straight
// line.
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

float lerp(double a, double b, double t) {
    return static_cast<float>(a + (b - a) * t);
}

} // namespace

double Contrast::ratio(const QColor& a, const QColor& b) {
    double la = luminance(a);
    double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The result takes no alpha, so it is opaque and can go straight into ratio().
QColor Contrast::over(const QColor& top, const QColor& bottom) {
    double a = top.alphaF();
    return QColor::fromRgbF(lerp(bottom.redF(), top.redF(), a), lerp(bottom.greenF(), top.greenF(), a),
                            lerp(bottom.blueF(), top.blueF(), a));
}

QColor Contrast::mix(const QColor& a, const QColor& b, double amount) {
    return QColor::fromRgbF(lerp(a.redF(), b.redF(), amount), lerp(a.greenF(), b.greenF(), amount),
                            lerp(a.blueF(), b.blueF(), amount), lerp(a.alphaF(), b.alphaF(), amount));
}

} // namespace framewell
