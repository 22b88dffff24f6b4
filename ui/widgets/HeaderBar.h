#pragma once

#include "ui/viewmodel/PopoverModel.h"

#include <functional>
#include <QWidget>

class QLabel;

namespace framewell {

class ActionButton;
class CapsuleBadge;
class Theme;

// The popover's top row: the state icon in the severity colour, "FRAMEWELL", then at the right edge the
// "100% local" badge and the refresh button.
class HeaderBar : public QWidget {
public:
    explicit HeaderBar(QWidget* parent = nullptr);

    void present(const HeaderModel& model, const Theme& theme);
    ActionButton* refreshButton() const { return refresh_; }
    // What the refresh button's hit area adds above and below the drawn row.
    int slack() const;

    std::function<void()> onRefresh;

private:
    QLabel* icon_;
    QLabel* title_;
    CapsuleBadge* badge_;
    ActionButton* refresh_;
    int iconSize_;
    std::optional<HeaderModel> shown_;
};

} // namespace framewell
