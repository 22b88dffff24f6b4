#pragma once

#include "RoundedPanel.h"
#include "ui/viewmodel/PopoverModel.h"

class QLabel;
class QWidget;

namespace framewell {

class TextLabel;
class Theme;

// The verdict at a glance: a dot and the headline, the subtext, while the capture daemon is busy a row
// with its load, and the quiet notes under them; all on the severity colour at 11% with an outline at
// 32%, radius 11.
class StatusCard : public RoundedPanel {
public:
    explicit StatusCard(QWidget* parent = nullptr);

    void present(const StatusCardModel& model, const Theme& theme);

    TextLabel* headline() const { return headline_; }
    TextLabel* subtext() const { return subtext_; }
    QWidget* activityRow() const { return activityRow_; }
    TextLabel* activityText() const { return activityText_; }
    TextLabel* notes() const { return notes_; }

private:
    QLabel* dot_;
    TextLabel* headline_;
    TextLabel* subtext_;
    QWidget* activityRow_;
    QLabel* activityIcon_;
    TextLabel* activityText_;
    TextLabel* notes_;
    int activityIconSize_;
};

} // namespace framewell
