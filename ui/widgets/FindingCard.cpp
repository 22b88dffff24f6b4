#include "FindingCard.h"

#include "ActionButton.h"
#include "FlowRow.h"
#include "TextLabel.h"
#include "Theme.h"

#include <QFontMetrics>
#include <QVBoxLayout>

namespace framewell {

namespace {

void forward(QAbstractButton* button, QObject* context, const std::function<void()>& handler) {
    QObject::connect(button, &QAbstractButton::clicked, context, [&handler] {
        if (handler) {
            handler();
        }
    });
}

} // namespace

FindingCard::FindingCard(QWidget* parent)
    : RoundedPanel(10, parent), name_(new TextLabel(Theme::text(13.5, QFont::DemiBold),
                                                    palette().color(QPalette::WindowText), true, this)),
      headline_(new TextLabel(Theme::caption2(), palette().color(QPalette::WindowText), false, this)),
      explanation_(new TextLabel(Theme::caption(), palette().color(QPalette::WindowText), true, this)),
      fix_(new TextLabel(Theme::caption(QFont::Medium), palette().color(QPalette::WindowText), true, this)),
      quit_(new ActionButton(ActionButton::Kind::prominent, Theme::caption(QFont::DemiBold), this)),
      reveal_(new ActionButton(ActionButton::Kind::bordered, Theme::caption(), this)),
      mute_(new ActionButton(ActionButton::Kind::borderless, Theme::caption2(), this)) {
    auto* layout = new QVBoxLayout(this);
    // The buttons' hit areas reach ringRoom past their faces: the faces keep 11 from the card's edge.
    layout->setContentsMargins(11, 11, 11, 11 - ActionButton::ringRoom);
    layout->setSpacing(7);

    // The two texts of the title row share their first baseline. Rows wrap where a large desktop font
    // leaves no room: the headline under the name, Mute (then reveal) under the quit button.
    auto* title = new FlowRow(6, 2, Qt::AlignTop);
    int baselineShift = QFontMetrics(name_->font()).ascent() - QFontMetrics(headline_->font()).ascent();
    headline_->setContentsMargins(0, baselineShift, 0, 0);
    title->addWidget(name_, FlowRow::Side::leading);
    title->addWidget(headline_, FlowRow::Side::trailing);
    layout->addLayout(title);
    layout->addWidget(explanation_);
    layout->addWidget(fix_);

    auto* actions = new FlowRow(8 - 2 * ActionButton::ringRoom, 6 - 2 * ActionButton::ringRoom);
    actions->addWidget(quit_, FlowRow::Side::leading);
    actions->addWidget(reveal_, FlowRow::Side::leading);
    actions->addWidget(mute_, FlowRow::Side::trailing);
    layout->addLayout(actions);

    forward(quit_, this, onQuit);
    forward(reveal_, this, onReveal);
    forward(mute_, this, onMute);
}

void FindingCard::present(const FindingCardModel& model, const Theme& theme) {
    setColours(theme.primaryAt(0.05), theme.primaryAt(0.10));
    QColor accent = model.urgent ? theme.legibleOn(theme.orange(), fill()) : theme.secondary();
    name_->setColour(theme.primary());
    name_->setText(model.name);
    headline_->setColour(accent);
    headline_->setText(model.headline);
    explanation_->setColour(theme.secondary());
    explanation_->setText(model.explanation);
    fix_->setColour(theme.primaryAt(0.9));
    fix_->setText(model.fixLine);

    quit_->setVisible(model.quitLabel.has_value());
    if (model.quitLabel) {
        quit_->setTitle(*model.quitLabel);
        // Filled with orange, or with the dimmed secondary colour made opaque and deep enough for its white
        // label; the forced quit in red, whatever the severity. The button picks the label colour that
        // reads on its fill, and fades its face while disabled.
        using QuitButton = FindingCardModel::QuitButton;
        QColor fill = model.urgent ? theme.orange() : theme.fillForWhiteLabel(accent);
        if (model.quitButton == QuitButton::forceQuit) {
            fill = theme.fillForWhiteLabel(theme.red());
        }
        quit_->setTint(fill);
        quit_->setEnabled(model.quitButton != QuitButton::underWay);
    }
    reveal_->setTitle(model.revealTitle);
    reveal_->setVisible(model.showsReveal);
    mute_->setTitle(model.muteTitle);
    mute_->setToolTip(QString::fromStdString(model.muteTooltip));
    mute_->setTint(theme.secondary());
    shown_ = model;
}

} // namespace framewell
