#pragma once

#include "DisclosureGroup.h"
#include "ui/viewmodel/ScrollEntry.h"

#include <functional>
#include <string>
#include <vector>

namespace framewell {

class ActionButton;
class TextLabel;
class Theme;

// "Muted apps (N)": one line per muted name, the name at the left and its own Unmute at the right edge.
class MutedGroup : public DisclosureGroup {
public:
    explicit MutedGroup(QWidget* parent = nullptr);

    void present(const MutedGroupModel& model, const Theme& theme);
    // The Unmute beside `name`, while it is listed.
    ActionButton* unmuteButton(const std::string& name) const;

    std::function<void(const std::string& name)> onUnmute;

private:
    struct Line {
        QWidget* row;
        TextLabel* name;
        ActionButton* unmute;
    };
    Line& line(std::size_t index);

    std::vector<Line> lines_;
    std::vector<std::string> names_;
};

} // namespace framewell
