#pragma once

#include "FocusRing.h"

#include <QAbstractButton>
#include <string>

namespace framewell {

// The clickable label of a disclosure group: a chevron that points right while closed and down while
// open, then the label in the caption style at medium weight, secondary colour. Checkable: its checked
// state is the group's expansion.
class DisclosureHeader : public QAbstractButton {
public:
    explicit DisclosureHeader(QWidget* parent = nullptr);

    void setLabel(const std::string& label);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The label is drawn in the middle of a line at least ActionButton::minimumTarget high, to be easy to
    // hit; slack() is what that adds above and below the drawing. `inset` of room on the left and right
    // hold the focus ring.
    int slack() const;
    static constexpr int inset = FocusRing::room + 1;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int naturalHeight() const;

    FocusRing* ring_;

    static constexpr int chevronBox = 10;
    static constexpr int chevronGap = 5;
};

} // namespace framewell
