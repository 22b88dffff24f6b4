/*
 * Shows tips as rows of a title over its body inside a disclosure group. Rows are built when the
 * model has more tips than there are rows, and are kept; every call then sets colours and texts
 * afresh, so a new theme or wording reaches rows that already exist.
 */
#include "TipsGroup.h"

#include "TextLabel.h"
#include "Theme.h"

#include <QVBoxLayout>

namespace framewell {

TipsGroup::TipsGroup(QWidget* parent) : DisclosureGroup(6, 8, parent) {
}

void TipsGroup::present(const TipsGroupModel& model, const Theme& theme) {
    setLabel(model.label);
    while (tips_.size() < model.tips.size()) {
        auto* row = new QWidget(this);
        auto* layout = new QVBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        Tip tip{
            .title = new TextLabel(Theme::caption(QFont::DemiBold), theme.primary(), true, row),
            .body = new TextLabel(Theme::caption2(), theme.secondary(), true, row),
        };
        // The layout makes the labels children of the row, which owns them; tips_ only borrows the
        // pointers.
        layout->addWidget(tip.title);
        layout->addWidget(tip.body);
        contentLayout()->addWidget(row);
        tips_.push_back(tip);
    }
    for (std::size_t i = 0; i < tips_.size(); ++i) {
        tips_[i].title->setColour(theme.primary());
        tips_[i].title->setText(model.tips[i].title);
        tips_[i].body->setColour(theme.secondary());
        tips_[i].body->setText(model.tips[i].body);
    }
    setExpanded(model.expanded);
}

} // namespace framewell
