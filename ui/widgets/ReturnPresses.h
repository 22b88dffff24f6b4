#pragma once

#include <QObject>

class QAbstractButton;

namespace framewell {

// Return and Enter press the button that has the keyboard's focus, as Space does: Qt buttons other than
// push buttons take Space alone. Installed on the popover's buttons, disclosure headers and checkboxes.
class ReturnPresses : public QObject {
public:
    explicit ReturnPresses(QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton* button_;
};

} // namespace framewell
