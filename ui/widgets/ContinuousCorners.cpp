#include "ContinuousCorners.h"

#include <algorithm>
#include <array>

namespace framewell {

namespace {

// One corner in its own frame: s runs back along the edge that arrives at the corner, t along the edge
// that leaves it, both in units of the radius. The curve is symmetric in s and t.
constexpr qreal reach = 1.52866483;
struct CornerSegment {
    bool line;
    std::array<qreal, 6> st; // control 1, control 2, end (a line uses only the end)
};
constexpr std::array<CornerSegment, 4> cornerSegments{{
    {false, {1.08849323, 0.0, 0.86840689, 0.02221334, 0.66993427, 0.06549600}},
    {true, {0, 0, 0, 0, 0.63149399, 0.07491100}},
    {false, {0.37282392, 0.16905899, 0.16906013, 0.37282401, 0.07491176, 0.63149399}},
    {false, {0.02221334, 0.86840689, 0.0, 1.08849323, 0.0, reach}},
}};

} // namespace

QPainterPath ContinuousCorners::path(const QRectF& rect, qreal radius) {
    QPainterPath path;
    if (rect.isEmpty()) {
        return path;
    }
    qreal r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2.0 / reach);

    struct Corner {
        QPointF at;
        QPointF in;  // direction of travel on the arriving edge
        QPointF out; // direction of travel on the leaving edge
    };
    // Clockwise on screen (y grows downwards), starting after the top-left corner.
    const std::array<Corner, 4> corners{{
        {rect.topRight(), {1, 0}, {0, 1}},
        {rect.bottomRight(), {0, 1}, {-1, 0}},
        {rect.bottomLeft(), {-1, 0}, {0, -1}},
        {rect.topLeft(), {0, -1}, {1, 0}},
    }};
    auto point = [r](const Corner& c, qreal s, qreal t) { return c.at - c.in * (s * r) + c.out * (t * r); };

    path.moveTo(point(corners[3], 0, reach));
    for (const auto& corner : corners) {
        path.lineTo(point(corner, reach, 0));
        for (const auto& seg : cornerSegments) {
            const auto& v = seg.st;
            if (seg.line) {
                path.lineTo(point(corner, v[4], v[5]));
            } else {
                path.cubicTo(point(corner, v[0], v[1]), point(corner, v[2], v[3]), point(corner, v[4], v[5]));
            }
        }
    }
    path.closeSubpath();
    return path;
}

} // namespace framewell
