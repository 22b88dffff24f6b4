/*
 * Watches a control's focus events and draws a ring around it while the focus came from the
 * keyboard. The filter records the reason when focus arrives and clears it when focus leaves; the
 * control's own painting calls paint, which draws nothing otherwise. The ring is a child of its
 * control and goes with it.
 */
#include "FocusRing.h"

#include "ContinuousCorners.h"

#include <QFocusEvent>
#include <QPainter>
#include <QWidget>

namespace framewell {

FocusRing::FocusRing(QWidget* control) : QObject(control), control_(control) {
    control->setFocusPolicy(Qt::TabFocus);
    control->installEventFilter(this);
}

bool FocusRing::shown() const {
    return fromKeyboard_ && control_->hasFocus();
}

void FocusRing::paint(QPainter& painter, const QRectF& around, qreal radius) const {
    if (!shown()) {
        return;
    }
    QColor ring = control_->palette().color(QPalette::Highlight);
    ring.setAlphaF(0.8);
    // A 2-wide line 1 outside the drawing: clear of it, inside the control.
    QRectF path = around.adjusted(-2, -2, 2, 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The pen covers 1 to 3 outside `around`, which uses up `room` exactly. The radius grows by
    // the same 2 as the rectangle, so the ring stays parallel to the corners.
    painter.strokePath(ContinuousCorners::path(path, radius + 2), QPen(ring, 2));
    painter.restore();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == control_) {
        if (event->type() == QEvent::FocusIn) {
            auto reason = static_cast<QFocusEvent*>(event)->reason();
            fromKeyboard_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                            reason == Qt::ShortcutFocusReason;
        } else if (event->type() == QEvent::FocusOut) {
            fromKeyboard_ = false;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace framewell
