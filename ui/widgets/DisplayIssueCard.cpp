/*
 * Shows one display problem as a tinted card whose detail text changes place with the model. The
 * constructor builds the titled arrangement, and present() then fills in colours and texts and
 * moves the detail only when the title appears or goes. The last model is kept, both for callers
 * and to detect that change.
 */
#include "DisplayIssueCard.h"

#include "SymbolImage.h"
#include "TextLabel.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace framewell {

DisplayIssueCard::DisplayIssueCard(QWidget* parent)
    : RoundedPanel(10, parent), layout_(new QVBoxLayout(this)), top_(new QHBoxLayout),
      icon_(new QLabel(this)), title_(new TextLabel(Theme::text(13, QFont::DemiBold),
                                                    palette().color(QPalette::WindowText), true, this)),
      detail_(new TextLabel(Theme::caption(), palette().color(QPalette::WindowText), true, this)),
      iconSize_(Theme::scaled(16)) {
    layout_->setContentsMargins(11, 11, 11, 11);
    layout_->setSpacing(5);
    top_->setSpacing(6);
    icon_->setFixedSize(iconSize_, iconSize_);
    top_->addWidget(icon_, 0, Qt::AlignVCenter);
    top_->addWidget(title_, 1, Qt::AlignVCenter);
    layout_->addLayout(top_);
    layout_->addWidget(detail_);
}

void DisplayIssueCard::present(const DisplayIssueCardModel& model, const Theme& theme) {
    QColor orange = theme.orange();
    setColours(Theme::withOpacity(orange, 0.08), Theme::withOpacity(orange, 0.25));
    // Rendered again on each call, since the orange comes from the theme and the pixel ratio from
    // the screen the card is on now.
    icon_->setPixmap(
        SymbolImage::render(DisplayIssueCardModel::symbol, iconSize_, orange, devicePixelRatioF()));
    title_->setColour(theme.primary());
    title_->setText(model.title);
    detail_->setColour(theme.secondary());
    detail_->setText(model.detail);
    setAccessibleName(QString::fromStdString(model.title));
    // The first call has no earlier model and so sets the arrangement whatever the model says;
    // later calls with the same showsTitle leave the layouts alone.
    if (!shown_ || shown_->showsTitle != model.showsTitle) {
        title_->setVisible(model.showsTitle);
        // Beside the symbol when alone, its first line level with it; under the title row otherwise.
        if (model.showsTitle) {
            top_->removeWidget(detail_);
            top_->setAlignment(icon_, Qt::AlignVCenter);
            layout_->addWidget(detail_);
        } else {
            layout_->removeWidget(detail_);
            top_->addWidget(detail_, 1);
            top_->setAlignment(icon_, Qt::AlignTop);
        }
    }
    // Stored last, because the test above needs the previous model.
    shown_ = model;
}

} // namespace framewell
