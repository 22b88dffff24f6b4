#include "CrossedScreenGlyph.h"

#include <algorithm>
#include <cmath>
#include <QPainter>

namespace framewell {

int CrossedScreenGlyph::stroke(int size) {
    return std::max(1, static_cast<int>(std::lround(size / 9.0)));
}

QImage CrossedScreenGlyph::image(int size, const QColor& colour) {
    size = std::max(size, 4);
    QImage canvas(size, size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    const int t = stroke(size);
    // Below 9 pixels there is no room for a stand and gaps: the screen alone, crossed.
    const bool small = size < 9;

    // The screen, as wide as the square; its stand a bar under it, as far below as the strokes are wide.
    const int screenHeight = static_cast<int>(std::lround(size * (small ? 0.75 : 0.62)));
    const int total = small ? screenHeight : screenHeight + 2 * t;
    const int top = (size - total) / 2;
    const int bottom = top + screenHeight; // the row under the screen
    painter.fillRect(0, top, size, t, colour);
    painter.fillRect(0, bottom - t, size, t, colour);
    painter.fillRect(0, top, t, screenHeight, colour);
    painter.fillRect(size - t, top, t, screenHeight, colour);
    if (size >= 16) {
        // Rounded by a pixel at each corner, where a square corner would look sharp at this size.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        for (QPoint corner :
             {QPoint(0, top), QPoint(size - 1, top), QPoint(0, bottom - 1), QPoint(size - 1, bottom - 1)}) {
            painter.fillRect(QRect(corner, QSize(1, 1)), Qt::transparent);
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (!small) {
        int standWidth = static_cast<int>(std::lround(size * 0.5));
        standWidth += (size - standWidth) % 2; // centred on whole pixels
        painter.fillRect((size - standWidth) / 2, bottom + t, standWidth, t, colour);
    }

    // The slash through the screen's centre, from above its top to below its bottom: in each row the
    // same number of whole pixels, one further right than in the row above, with a stroke's width
    // cleared around it.
    const int across = small ? 1 : std::max(2, static_cast<int>(std::lround(t * 1.5)));
    const int gap = small ? 0 : t;
    const int from = size / 2 - (top + bottom) / 2 - across / 2; // x - y of the slash's first column
    const int slashTop = std::max(0, top - (small ? 0 : t));
    const int slashBottom = std::min(size, bottom + (small ? 0 : t));
    for (int y = std::max(0, slashTop - gap); y < std::min(size, slashBottom + gap); ++y) {
        const int x = from + y;
        const bool slashed = y >= slashTop && y < slashBottom;
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(x - gap, y, across + 2 * gap, 1, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (slashed) {
            painter.fillRect(x, y, across, 1, colour);
        }
    }
    return canvas;
}

} // namespace framewell
