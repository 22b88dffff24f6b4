#pragma once

#include <QPainterPath>
#include <QRectF>

namespace framewell {

// A rounded rectangle whose corners ease into the straight edges (curvature grows smoothly from zero)
// instead of joining a quarter circle at a kink, the shape the design's cards and groups use. Each corner
// reaches about 1.53 times `radius` along both edges; the radius shrinks to fit small rectangles.
class ContinuousCorners {
public:
    static QPainterPath path(const QRectF& rect, qreal radius);
};

} // namespace framewell
