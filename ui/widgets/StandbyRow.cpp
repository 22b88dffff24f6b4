/*
 * Lays out one name-and-status row with a quit button at its right edge, and redraws all of it
 * from a model on each present. The button's title, colour, enabled state and visibility follow
 * the model, and a click is passed on through onQuit. The last model drawn is kept for callers to
 * read.
 */
#include "StandbyRow.h"

#include "ActionButton.h"
#include "TextLabel.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace framewell {

StandbyRow::StandbyRow(QWidget* parent)
    : QWidget(parent),
      name_(new TextLabel(Theme::caption(QFont::Medium), palette().color(QPalette::WindowText), true, this)),
      status_(new TextLabel(Theme::caption2(), palette().color(QPalette::WindowText), false, this)),
      quit_(new ActionButton(ActionButton::Kind::borderless, Theme::caption2(), this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(name_);
    texts->addWidget(status_);
    layout->addLayout(texts);
    layout->addStretch(1);
    layout->addWidget(quit_, 0, Qt::AlignVCenter);

    // The callback is tested at each click, so a row without one ignores the press.
    QObject::connect(quit_, &QAbstractButton::clicked, this, [this] {
        if (onQuit) {
            onQuit();
        }
    });
}

void StandbyRow::present(const StandbyRowModel& model, const Theme& theme, const QColor& surface) {
    name_->setColour(theme.primary());
    name_->setText(model.name);
    status_->setText(model.statusText);
    status_->setColour(theme.secondary());
    using QuitButton = FindingCardModel::QuitButton;
    quit_->setTitle(model.quitTitle);
    quit_->setAccessibleName(QString::fromStdString(model.quitName));
    // Red is adjusted against the group's fill, as the plain system red may not reach text
    // contrast there; the other states use the dimmed colour.
    quit_->setTint(model.quitButton == QuitButton::forceQuit ? theme.legibleOn(theme.red(), surface)
                                                             : theme.secondary());
    // Disabled but still visible while a quit is under way, so a second click cannot send another
    // request.
    quit_->setEnabled(model.quitButton != QuitButton::underWay);
    quit_->setVisible(model.showsQuit);
    shown_ = model;
}

} // namespace framewell
