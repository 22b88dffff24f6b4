#pragma once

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int chevronBox = 10;
    static constexpr int chevronGap = 5;
};

} // namespace framewell
