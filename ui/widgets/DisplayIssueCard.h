#pragma once

#include "RoundedPanel.h"
#include "ui/viewmodel/FindingCardModel.h"

#include <optional>

class QLabel;

namespace framewell {

class TextLabel;
class Theme;

// One display or cable problem: the orange warning symbol and the title, then the detail; always on
// orange at 8% with an orange outline at 25%, radius 10. No buttons.
class DisplayIssueCard : public RoundedPanel {
public:
    explicit DisplayIssueCard(QWidget* parent = nullptr);

    void present(const DisplayIssueCardModel& model, const Theme& theme);
    const std::optional<DisplayIssueCardModel>& model() const { return shown_; }

private:
    QLabel* icon_;
    TextLabel* title_;
    TextLabel* detail_;
    int iconSize_;
    std::optional<DisplayIssueCardModel> shown_;
};

} // namespace framewell
