/*
 * Shows timed text lines in a disclosure group, drawn from a pool of row widgets that grows on
 * demand. A call to present() fills the leading rows from the model, hides the surplus ones and
 * shows a placeholder text when the model has no rows. The rows outlive the model they were filled
 * from, so lines() reads back those not hidden.
 */
#include "RecentChangesGroup.h"

#include "TextLabel.h"
#include "Theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace framewell {

RecentChangesGroup::RecentChangesGroup(QWidget* parent)
    : DisclosureGroup(6, 4, parent), nothingYet_(new TextLabel(Theme::caption2(), QColor(), true, this)) {
    contentLayout()->addWidget(nothingYet_);
}

// Builds rows until the index exists. The reference points into lines_, which may reallocate when
// it grows, so present() is done with one row before it asks for the next.
RecentChangesGroup::Line& RecentChangesGroup::line(std::size_t index) {
    while (lines_.size() <= index) {
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        Line line{
            .row = row,
            .time = new TextLabel(Theme::caption2(), QColor(), false, row),
            .text = new TextLabel(Theme::caption(), QColor(), true, row),
        };
        layout->addWidget(line.time, 0, Qt::AlignTop);
        layout->addWidget(line.text, 1);
        contentLayout()->addWidget(row);
        lines_.push_back(line);
    }
    return lines_[index];
}

void RecentChangesGroup::present(const RecentChangesGroupModel& model, const Theme& theme) {
    // One column for the times, as wide as the widest of them, so the texts start in one line.
    int timeWidth = 0;
    QFontMetrics metrics(Theme::caption2());
    for (const auto& row : model.rows) {
        // The widest time sets the column: advances of 28 and 31 give 32 pixels.
        timeWidth = std::max(timeWidth, metrics.horizontalAdvance(QString::fromStdString(row.time)) + 1);
    }
    for (std::size_t i = 0; i < model.rows.size(); ++i) {
        Line& l = line(i);
        l.time->setColour(theme.secondary());
        l.time->setText(model.rows[i].time);
        l.time->setFixedWidth(timeWidth);
        l.text->setColour(theme.primary());
        l.text->setText(model.rows[i].text);
        l.row->show();
    }
    // Going from five changes to three hides rows 3 and 4, which the loop above shows again when
    // needed.
    for (std::size_t i = model.rows.size(); i < lines_.size(); ++i) {
        lines_[i].row->hide();
    }
    setLabel(model.label);
    nothingYet_->setText(model.nothingYet);
    nothingYet_->setColour(theme.secondary());
    nothingYet_->setVisible(model.rows.empty());
    setExpanded(model.expanded);
}

std::vector<std::string> RecentChangesGroup::lines() const {
    std::vector<std::string> shown;
    for (const Line& l : lines_) {
        // Reads the row's own flag, so a row counts even while an ancestor is hidden.
        if (!l.row->isHidden()) {
            shown.push_back(l.time->text().toStdString() + "  " + l.text->text().toStdString());
        }
    }
    return shown;
}

} // namespace framewell
