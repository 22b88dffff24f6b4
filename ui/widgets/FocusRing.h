#pragma once

#include <QObject>
#include <QRectF>

class QPainter;
class QWidget;

namespace framewell {

// The ring that shows which control has the keyboard's focus. It shows only for focus that came from
// the keyboard (Tab, Backtab, a shortcut): a control that took focus from a click, or that Qt handed
// focus to when the focused control disappeared, draws none. Controls take focus from the keyboard
// only (Qt::TabFocus), so a click leaves the focus where it was.
class FocusRing : public QObject {
public:
    // Between what a control draws and its edge: where the ring goes.
    static constexpr int room = 3;

    explicit FocusRing(QWidget* control);

    bool shown() const;
    // Draws the ring just outside `around`, which must leave `room` to the control's edge.
    void paint(QPainter& painter, const QRectF& around, qreal radius) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* control_;
    bool fromKeyboard_ = false;
};

} // namespace framewell
