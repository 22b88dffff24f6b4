#pragma once

#include "DisclosureGroup.h"
#include "ui/viewmodel/ScrollEntry.h"

#include <vector>

namespace framewell {

class TextLabel;
class Theme;

// "Recent changes": one line per change of the machine, its scan's time in a column of its own at the
// left, what changed beside it, newest first.
class RecentChangesGroup : public DisclosureGroup {
public:
    explicit RecentChangesGroup(QWidget* parent = nullptr);

    void present(const RecentChangesGroupModel& model, const Theme& theme);

    // The lines as drawn ("20:14  Zoom started"), for tests.
    std::vector<std::string> lines() const;

private:
    struct Line {
        QWidget* row;
        TextLabel* time;
        TextLabel* text;
    };
    Line& line(std::size_t index);

    std::vector<Line> lines_;
    TextLabel* nothingYet_;
};

} // namespace framewell
