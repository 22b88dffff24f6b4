#pragma once

#include <algorithm>
#include <cmath>
#include <QColor>
#include <QImage>
#include <vector>

namespace framewell::testing {

// How legible a tray icon is on a panel of one colour, measured on the pixels as the host shows them:
// each pixel composited over the panel, contrast ratios as the Web Content Accessibility Guidelines
// define them (1 to 21).
class IconLegibility {
public:
    static double luminance(QRgb c) {
        auto channel = [](int v) {
            double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    }
    static double ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

    // The contrast with the panel that at least `share` of the icon's area reaches: what stands out of the
    // panel, and how well. A glyph in the panel's own colour scores about 1 whatever its shape.
    static double standOut(const QImage& icon, QRgb panel, double share = 0.10) {
        std::vector<double> contrasts =
            composited(icon, panel, [&](double l) { return ratio(l, luminance(panel)); });
        return atShare(contrasts, share);
    }

    // The contrast between the lightest and the darkest `share` of the icon as shown on the panel: the
    // figure it draws, on its plate or on the panel.
    static double figure(const QImage& icon, QRgb panel, double share = 0.10) {
        std::vector<double> lum = composited(icon, panel, [](double l) { return l; });
        double light = atShare(lum, share);
        std::vector<double> inverted(lum.size());
        std::transform(lum.begin(), lum.end(), inverted.begin(), [](double l) { return 1 - l; });
        double dark = 1 - atShare(inverted, share);
        return ratio(light, dark);
    }

private:
    template <typename Measure>
    static std::vector<double> composited(const QImage& icon, QRgb panel, Measure measure) {
        QImage image = icon.convertToFormat(QImage::Format_ARGB32);
        std::vector<double> out;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                QRgb p = image.pixel(x, y);
                double a = qAlpha(p) / 255.0;
                auto mix = [&](int top, int bottom) {
                    return static_cast<int>(std::lround(top * a + bottom * (1 - a)));
                };
                QRgb shown = qRgb(mix(qRed(p), qRed(panel)), mix(qGreen(p), qGreen(panel)),
                                  mix(qBlue(p), qBlue(panel)));
                out.push_back(measure(luminance(shown)));
            }
        }
        return out;
    }
    // The largest value that at least `share` of the values reach.
    static double atShare(std::vector<double> values, double share) {
        if (values.empty()) {
            return 0;
        }
        std::sort(values.begin(), values.end(), std::greater<>());
        auto index = static_cast<std::size_t>(std::ceil(share * values.size())) - 1;
        return values[std::min(index, values.size() - 1)];
    }
};

} // namespace framewell::testing
