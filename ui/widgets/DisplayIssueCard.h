#pragma once

#include "RoundedPanel.h"
#include "ui/viewmodel/FindingCardModel.h"

#include <optional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace framewell {

class TextLabel;
class Theme;

// One display or cable problem: the orange warning symbol and the title, then the detail; always on
// orange at 8% with an orange outline at 25%, radius 10. No buttons. Without its title (the status card
// shows it) the detail stands beside the symbol.
class DisplayIssueCard : public RoundedPanel {
public:
    explicit DisplayIssueCard(QWidget* parent = nullptr);

    void present(const DisplayIssueCardModel& model, const Theme& theme);
    const std::optional<DisplayIssueCardModel>& model() const { return shown_; }
    TextLabel* titleLabel() const { return title_; }
    TextLabel* detailLabel() const { return detail_; }

private:
    QVBoxLayout* layout_;
    QHBoxLayout* top_;
    QLabel* icon_;
    TextLabel* title_;
    TextLabel* detail_;
    int iconSize_;
    std::optional<DisplayIssueCardModel> shown_;
};

} // namespace framewell
