#pragma once

#include "FocusRing.h"

#include <QCheckBox>

namespace framewell {

// A checkbox whose label wraps onto more lines when the popover's width runs out (a large desktop
// font), the box beside the first line. The whole of it takes clicks, label included, and it is at
// least ActionButton::minimumTarget high. Keyboard focus rings the label.
class WrappingCheckBox : public QCheckBox {
public:
    explicit WrappingCheckBox(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // What the taller hit area adds above and below the drawing, on one line.
    int slack() const;
    // Where the box is drawn.
    QRect indicatorRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    struct Parts {
        QRect box;
        QRect label;
        int height;
    };
    Parts partsFor(int width) const;
    void paintBox(QPainter& painter, const QRect& box) const;
    QSize indicator() const;
    int labelGap() const;

    FocusRing* ring_;
};

} // namespace framewell
