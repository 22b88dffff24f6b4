#include "DisplayIssueCard.h"

#include "SymbolImage.h"
#include "TextLabel.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace framewell {

DisplayIssueCard::DisplayIssueCard(QWidget* parent)
    : RoundedPanel(10, parent), icon_(new QLabel(this)),
      title_(
          new TextLabel(Theme::text(13, QFont::DemiBold), palette().color(QPalette::WindowText), true, this)),
      detail_(new TextLabel(Theme::caption(), palette().color(QPalette::WindowText), true, this)),
      iconSize_(Theme::scaled(16)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(5);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    icon_->setFixedSize(iconSize_, iconSize_);
    top->addWidget(icon_, 0, Qt::AlignVCenter);
    top->addWidget(title_, 1, Qt::AlignVCenter);
    layout->addLayout(top);
    layout->addWidget(detail_);
}

void DisplayIssueCard::present(const DisplayIssueCardModel& model, const Theme& theme) {
    QColor orange = theme.orange();
    setColours(Theme::withOpacity(orange, 0.08), Theme::withOpacity(orange, 0.25));
    icon_->setPixmap(
        SymbolImage::render(DisplayIssueCardModel::symbol, iconSize_, orange, devicePixelRatioF()));
    title_->setColour(theme.primary());
    title_->setText(model.title);
    detail_->setColour(theme.secondary());
    detail_->setText(model.detail);
    shown_ = model;
}

} // namespace framewell
