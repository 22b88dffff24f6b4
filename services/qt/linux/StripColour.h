#pragma once

#include <optional>
#include <QImage>
#include <QRect>
#include <vector>

namespace framewell {

// The colour that most of a tray host's strip shows: the most common colour among the strip's pixels (to
// within a sixteenth of each channel, so that noise and gradients of a wallpaper seen through the strip
// count as one), averaged over the pixels that have it. The areas in `leftOut` (icons docked in the
// strip) do not count, unless they cover the whole strip. Nothing for an empty image.
std::optional<QRgb> dominantStripColour(const QImage& strip, const std::vector<QRect>& leftOut);

} // namespace framewell
