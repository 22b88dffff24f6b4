#pragma once

#include "DisclosureGroup.h"
#include "ui/viewmodel/ScrollEntry.h"

#include <functional>
#include <map>
#include <string>

namespace framewell {

class StandbyRow;
class Theme;

// "Other open helpers (N)": one row per standby finding, each kept by the finding's id.
class StandbyGroup : public DisclosureGroup {
public:
    explicit StandbyGroup(QWidget* parent = nullptr);

    void present(const StandbyGroupModel& model, const Theme& theme);
    StandbyRow* row(const std::string& id) const;

    std::function<void(const std::string& id)> onQuit;

private:
    std::map<std::string, StandbyRow*> rows_;
};

} // namespace framewell
