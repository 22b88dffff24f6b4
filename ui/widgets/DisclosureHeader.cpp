/*
 * Draws a checkable button as a chevron beside a label, with a hit area that may be taller than
 * the drawing. The size hints, slack() and paintEvent() build on the same box, gap and inset, so a
 * change to one of these constants moves the hit area, the drawing and the focus ring together.
 */
#include "DisclosureHeader.h"

#include "ActionButton.h"
#include "FocusRing.h"
#include "ReturnPresses.h"
#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace framewell {

DisclosureHeader::DisclosureHeader(QWidget* parent) : QAbstractButton(parent), ring_(new FocusRing(this)) {
    new ReturnPresses(this);
    setCheckable(true);
    setFont(Theme::caption(QFont::Medium));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DisclosureHeader::setLabel(const std::string& label) {
    QString value = QString::fromStdString(label);
    if (value != text()) {
        setText(value);
        setAccessibleName(value);
        updateGeometry();
    }
}

int DisclosureHeader::naturalHeight() const {
    return std::max(chevronBox, fontMetrics().height());
}

// Works from the size hint, not the current height, so a group can use it before any layout has
// run. The halving drops an odd pixel: a hint of 24 over a natural height of 15 gives 4. It is 0
// once the font is as tall as the minimum target.
int DisclosureHeader::slack() const {
    return (sizeHint().height() - naturalHeight()) / 2;
}

QSize DisclosureHeader::sizeHint() const {
    return {2 * inset + chevronBox + chevronGap + Theme::textWidth(font(), text()),
            std::max(ActionButton::minimumTarget, naturalHeight())};
}

// Narrower than the hint, the label may be cut but the chevron stays whole; the height is kept, so
// slack() still holds.
QSize DisclosureHeader::minimumSizeHint() const {
    return {2 * inset + chevronBox, sizeHint().height()};
}

void DisclosureHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Theme theme(palette());
    QColor colour = isDown() ? Theme::withOpacity(theme.secondary(), 0.6) : theme.secondary();

    // The strokes span 7 by 3.5 around this point; with the pen's 1.5 that is 8.5 at most, inside
    // the box of 10.
    QPointF centre(inset + chevronBox / 2.0, height() / 2.0);
    QPainterPath chevron;
    if (isChecked()) {
        chevron.moveTo(centre + QPointF(-3.5, -1.75));
        chevron.lineTo(centre + QPointF(0, 1.75));
        chevron.lineTo(centre + QPointF(3.5, -1.75));
    } else {
        chevron.moveTo(centre + QPointF(-1.75, -3.5));
        chevron.lineTo(centre + QPointF(1.75, 0));
        chevron.lineTo(centre + QPointF(-1.75, 3.5));
    }
    painter.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);

    QRect textRect = rect().adjusted(inset + chevronBox + chevronGap, 0, -inset, 0);
    painter.setPen(colour);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());

    // Around the chevron and the label, clear of both.
    int textHeight = fontMetrics().height();
    ring_->paint(painter,
                 QRectF(inset - 1, (height() - textHeight) / 2.0 - 1,
                        chevronBox + chevronGap + Theme::textWidth(font(), text()) + 2, textHeight + 2),
                 4);
}

} // namespace framewell
