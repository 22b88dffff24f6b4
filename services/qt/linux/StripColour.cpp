/*
 * Finds the most frequent colour by counting pixels in coarse buckets, then averages the exact
 * values in the fullest one. The count first skips the left-out areas, and is repeated over the
 * whole image when nothing remains outside them.
 */
#include "StripColour.h"

#include <algorithm>
#include <array>

namespace framewell {

namespace {

struct Bucket {
    long long count = 0;
    long long red = 0;
    long long green = 0;
    long long blue = 0;
};

int bucketOf(QRgb pixel) {
    // The top four bits of each channel form an index from 0 to 4095: 0x12, 0x34, 0x56 gives
    // 0x135.
    return (qRed(pixel) >> 4) << 8 | (qGreen(pixel) >> 4) << 4 | qBlue(pixel) >> 4;
}

std::optional<QRgb> dominant(const QImage& image, const std::vector<QRect>& leftOut) {
    std::array<Bucket, 4096> buckets{};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (std::any_of(leftOut.begin(), leftOut.end(),
                            [x, y](const QRect& r) { return r.contains(x, y); })) {
                continue;
            }
            QRgb pixel = image.pixel(x, y);
            Bucket& b = buckets[static_cast<std::size_t>(bucketOf(pixel))];
            ++b.count;
            b.red += qRed(pixel);
            b.green += qGreen(pixel);
            b.blue += qBlue(pixel);
        }
    }
    const Bucket& best = *std::max_element(
        buckets.begin(), buckets.end(), [](const Bucket& a, const Bucket& b) { return a.count < b.count; });
    // The fullest bucket is empty only when no pixel was counted. Returning here also keeps the
    // divisions below from dividing by zero.
    if (best.count == 0) {
        return std::nullopt;
    }
    return qRgb(static_cast<int>(best.red / best.count), static_cast<int>(best.green / best.count),
                static_cast<int>(best.blue / best.count));
}

} // namespace

std::optional<QRgb> dominantStripColour(const QImage& strip, const std::vector<QRect>& leftOut) {
    if (strip.isNull()) {
        return std::nullopt;
    }
    if (auto colour = dominant(strip, leftOut)) {
        return colour;
    }
    return dominant(strip, {});
}

} // namespace framewell
