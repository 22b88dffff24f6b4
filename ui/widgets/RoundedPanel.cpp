/*
 * Paints a filled, optionally outlined rounded shape behind a widget's children, from colours that
 * setColours() stores.
 */
#include "RoundedPanel.h"

#include "ContinuousCorners.h"

#include <QPainter>

namespace framewell {

RoundedPanel::RoundedPanel(qreal radius, QWidget* parent) : QWidget(parent), radius_(radius) {
}

void RoundedPanel::setColours(const QColor& fill, std::optional<QColor> outline) {
    // Unchanged colours cost no repaint, so owners can call this on each redraw.
    if (fill == fill_ && outline == outline_) {
        return;
    }
    fill_ = fill;
    outline_ = outline;
    update();
}

void RoundedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape = ContinuousCorners::path(QRectF(rect()), radius_);
    painter.setClipPath(shape);
    painter.fillPath(shape, fill_);
    if (outline_) {
        painter.strokePath(shape, QPen(*outline_, 1.0));
    }
}

} // namespace framewell
