/*
 * Shows the popover's state in one row and reports presses of its refresh button. present keeps
 * the last model it drew and skips the texts and the icon when the same one comes again, so
 * frequent redraws cost little. The row's height may exceed what is drawn, and slack tells the
 * owner by how much, to be taken off the surrounding space.
 */
#include "HeaderBar.h"

#include "ActionButton.h"
#include "CapsuleBadge.h"
#include "SymbolImage.h"
#include "Theme.h"

#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>

namespace framewell {

HeaderBar::HeaderBar(QWidget* parent)
    : QWidget(parent), icon_(new QLabel(this)), title_(new QLabel(this)), badge_(new CapsuleBadge(this)),
      refresh_(new ActionButton(ActionButton::Kind::borderless, Theme::text(12, QFont::Medium), this)),
      iconSize_(Theme::scaled(16)) { // a symbol beside 14-point type
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    icon_->setFixedSize(iconSize_, iconSize_);
    QFont titleFont = Theme::text(13, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    title_->setFont(titleFont);
    title_->setAccessibleName("Framewell");

    QObject::connect(refresh_, &QAbstractButton::clicked, this, [this] {
        if (onRefresh) {
            onRefresh();
        }
    });

    layout->addWidget(icon_, 0, Qt::AlignVCenter);
    layout->addWidget(title_, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(badge_, 0, Qt::AlignVCenter);
    layout->addWidget(refresh_, 0, Qt::AlignVCenter);
}

int HeaderBar::slack() const {
    int drawn =
        std::max({icon_->sizeHint().height(), title_->sizeHint().height(), badge_->sizeHint().height()});
    // The row is centred, so the excess is split evenly: a button of 28 beside a tallest piece of
    // 20 gives 4. A button no taller than the rest gives 0.
    return std::max(0, (refresh_->sizeHint().height() - drawn) / 2);
}

void HeaderBar::present(const HeaderModel& model, const Theme& theme) {
    // Set before the early return, because the comparison covers the model only and the tint comes
    // from the theme.
    refresh_->setTint(theme.primary());
    if (shown_ == model) {
        return;
    }
    icon_->setPixmap(SymbolImage::render(QString::fromStdString(model.symbol), iconSize_,
                                         theme.tint(model.tint), devicePixelRatioF()));
    icon_->setAccessibleName(QString::fromStdString(model.symbol));
    title_->setText(QString::fromStdString(model.title));
    badge_->setText(QString::fromStdString(model.badge));
    const QString tooltip = QString::fromStdString(model.refreshTooltip);
    refresh_->setSymbol(HeaderModel::refreshSymbol, Theme::scaled(13), tooltip);
    refresh_->setToolTip(tooltip);
    shown_ = model;
}

} // namespace framewell
