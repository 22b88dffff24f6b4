/*
 * Fills a disclosure group with one line per muted name and reports which name's button was
 * pressed. Lines are made on demand and never removed, while the names are replaced on each
 * present; the two lists match by index. There can therefore be more lines than names, and the
 * surplus is hidden.
 */
#include "MutedGroup.h"

#include "ActionButton.h"
#include "TextLabel.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace framewell {

MutedGroup::MutedGroup(QWidget* parent) : DisclosureGroup(4 - ActionButton::ringRoom, 0, parent) {
}

// Lines are kept and reused by position: a line's Unmute reports the name shown on it when pressed.
MutedGroup::Line& MutedGroup::line(std::size_t index) {
    while (lines_.size() <= index) {
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        Line line{
            .row = row,
            .name = new TextLabel(Theme::caption(QFont::Medium), QColor(), true, row),
            .unmute = new ActionButton(ActionButton::Kind::borderless, Theme::caption2(), row),
        };
        layout->addWidget(line.name, 1, Qt::AlignVCenter);
        layout->addWidget(line.unmute, 0, Qt::AlignVCenter);
        // `at` is taken before the line is appended, so it is this line's own index. The bound
        // check covers a line whose index is past the current names.
        QObject::connect(line.unmute, &QAbstractButton::clicked, this, [this, at = lines_.size()] {
            if (onUnmute && at < names_.size()) {
                onUnmute(names_[at]);
            }
        });
        contentLayout()->addWidget(row);
        lines_.push_back(line);
    }
    return lines_[index];
}

void MutedGroup::present(const MutedGroupModel& model, const Theme& theme) {
    setLabel(model.label);
    names_.clear();
    for (std::size_t i = 0; i < model.rows.size(); ++i) {
        const MutedGroupModel::Row& row = model.rows[i];
        names_.push_back(row.name);
        // This reference holds for the current pass only: making a further line can move the
        // vector's storage.
        Line& l = line(i);
        l.name->setColour(theme.primary());
        l.name->setText(row.name);
        l.unmute->setTitle(model.unmuteTitle);
        l.unmute->setTint(theme.secondary());
        l.unmute->setAccessibleName(QString::fromStdString(row.unmuteName)); // after the title, which sets it
        l.row->show();
    }
    for (std::size_t i = names_.size(); i < lines_.size(); ++i) {
        lines_[i].row->hide();
    }
    setExpanded(model.expanded);
}

ActionButton* MutedGroup::unmuteButton(const std::string& name) const {
    // Hidden lines have no name and are not found; of equal names the first wins.
    for (std::size_t i = 0; i < names_.size() && i < lines_.size(); ++i) {
        if (names_[i] == name) {
            return lines_[i].unmute;
        }
    }
    return nullptr;
}

} // namespace framewell
