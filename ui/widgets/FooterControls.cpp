/*
 * Builds the popover's two lines of settings and buttons, and passes the user's clicks on to
 * callbacks that the owner sets. State flows one way: present writes the model into the controls,
 * while a click changes nothing but the checkbox itself until the next present puts the model's
 * value back. The second line is a FlowRow, so its buttons can wrap.
 */
#include "FooterControls.h"

#include "ActionButton.h"
#include "FlowRow.h"
#include "Theme.h"
#include "WrappingCheckBox.h"

#include <algorithm>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace framewell {

FooterControls::FooterControls(QWidget* parent)
    : QWidget(parent), quiet_(new WrappingCheckBox(QString(), this)),
      launch_(new WrappingCheckBox(QString(), this)),
      unmute_(new ActionButton(ActionButton::Kind::borderless, Theme::caption(), this)),
      copy_(new ActionButton(ActionButton::Kind::borderless, Theme::caption(), this)),
      quit_(new ActionButton(ActionButton::Kind::borderless, Theme::caption(), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // 8 between the two lines as drawn: the controls' taller hit areas already hold part of it.
    layout->setSpacing(std::max(0, 8 - 2 * slack()));
    quiet_->setFont(Theme::caption());
    launch_->setFont(Theme::caption());
    layout->addWidget(quiet_);

    // The buttons go under the launch checkbox where a large desktop font leaves no room beside it.
    auto* row = new FlowRow(10 - 2 * ActionButton::ringRoom, 0);
    row->addWidget(launch_, FlowRow::Side::leading);
    row->addWidget(unmute_, FlowRow::Side::trailing);
    row->addWidget(copy_, FlowRow::Side::trailing);
    row->addWidget(quit_, FlowRow::Side::trailing);
    layout->addLayout(row);

    // The handler is looked up at the click, not here, so a callback may be set or replaced after
    // construction, and an unset one is skipped.
    auto relay = [this](QAbstractButton* button, std::function<void()> FooterControls::*handler) {
        QObject::connect(button, &QAbstractButton::clicked, this, [this, handler] {
            if (this->*handler) {
                (this->*handler)();
            }
        });
    };
    relay(unmute_, &FooterControls::onUnmute);
    relay(copy_, &FooterControls::onCopy);
    relay(quit_, &FooterControls::onQuit);
    // `clicked` comes from the user's action only; setChecked does not emit it.
    QObject::connect(quiet_, &QCheckBox::clicked, this, [this](bool checked) {
        if (onQuietToggled) {
            onQuietToggled(checked);
        }
    });
    QObject::connect(launch_, &QCheckBox::clicked, this, [this](bool checked) {
        if (onLaunchToggled) {
            onLaunchToggled(checked);
        }
    });
}

int FooterControls::slack() const {
    return quiet_->slack();
}

void FooterControls::present(const FooterModel& model, const Theme& theme) {
    {
        // setChecked emits `toggled` when the value changes; blocked here, so showing the model is
        // not announced as a change.
        QSignalBlocker quietBlock(quiet_);
        QSignalBlocker launchBlock(launch_);
        quiet_->setChecked(model.quietWhenClear);
        launch_->setChecked(model.launchAtLogin);
    }
    for (auto [box, label] : {std::pair{quiet_, &model.quietLabel}, std::pair{launch_, &model.launchLabel}}) {
        if (const QString text = QString::fromStdString(*label); box->text() != text) {
            box->setText(text);
        }
    }
    quit_->setTitle(model.quitTitle);
    // Without a title the button is hidden, and FlowRow then gives it neither width nor spacing.
    unmute_->setVisible(model.unmuteTitle.has_value());
    if (model.unmuteTitle) {
        unmute_->setTitle(*model.unmuteTitle);
    }
    unmute_->setTint(theme.secondary());
    copy_->setTitle(model.copyTitle);
    copy_->setTint(theme.primary());
    quit_->setTint(theme.secondary());
}

} // namespace framewell
