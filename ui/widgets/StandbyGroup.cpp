/*
 * Keeps a disclosure group's rows matched to the latest model by id, so a row that stays in the
 * model remains the same widget while its content is redrawn. Each present first finds or creates
 * rows, then drops the departed ones, then rebuilds the layout in model order. A press in a row
 * travels out through onQuit with that row's id.
 */
#include "StandbyGroup.h"

#include "StandbyRow.h"

#include <QVBoxLayout>

namespace framewell {

StandbyGroup::StandbyGroup(QWidget* parent) : DisclosureGroup(4, 6, parent) {
}

StandbyRow* StandbyGroup::row(const std::string& id) const {
    auto it = rows_.find(id);
    return it == rows_.end() ? nullptr : it->second;
}

void StandbyGroup::present(const StandbyGroupModel& model, const Theme& theme) {
    setLabel(model.label);
    std::map<std::string, StandbyRow*> next;
    for (const auto& rowModel : model.rows) {
        StandbyRow* row = this->row(rowModel.id);
        if (!row) {
            row = new StandbyRow(this);
            // The id is copied into the closure, while the group's onQuit is looked up at the
            // press, so it may be set after rows exist.
            row->onQuit = [this, id = rowModel.id] {
                if (onQuit) {
                    onQuit(id);
                }
            };
        }
        row->present(rowModel, theme, fill());
        next[rowModel.id] = row;
    }
    for (auto& [id, row] : rows_) {
        if (!next.count(id)) {
            delete row;
        }
    }
    rows_ = std::move(next);

    QVBoxLayout* layout = contentLayout();
    // Deleting a taken item frees only the layout's wrapper; the row widget lives on and is added
    // again below, which is how a changed order takes effect.
    while (layout->count() > 0) {
        delete layout->takeAt(0);
    }
    for (const auto& rowModel : model.rows) {
        StandbyRow* row = rows_.at(rowModel.id);
        layout->addWidget(row);
        if (row->isHidden()) {
            row->show(); // at once, not on the layout's next turn
        }
    }
    setExpanded(model.expanded);
}

} // namespace framewell
