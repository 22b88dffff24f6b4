/*
 * Draws a short text on a capsule and takes its size from that text. A changed text asks for both
 * a new layout and a repaint; setting the same text again does nothing.
 */
#include "CapsuleBadge.h"

#include "Theme.h"

#include <QPainter>

namespace framewell {

CapsuleBadge::CapsuleBadge(QWidget* parent) : QWidget(parent) {
    setFont(Theme::caption2(QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleBadge::setText(const QString& text) {
    if (text != text_) {
        text_ = text;
        setAccessibleName(text);
        updateGeometry();
        update();
    }
}

// The 14 and 4 are twice the 7 and 2 that paintEvent takes off each side, so the two must change
// together or the text gets clipped.
QSize CapsuleBadge::sizeHint() const {
    return {Theme::textWidth(font(), text_) + 14, fontMetrics().height() + 4};
}

void CapsuleBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Theme theme(palette());
    QRectF r(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.primaryAt(0.07));
    // A radius of half the height makes the ends full half circles.
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    painter.setPen(theme.secondary());
    painter.drawText(rect().adjusted(7, 2, -7, -2), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

} // namespace framewell
