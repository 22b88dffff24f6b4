#pragma once

#include "InterfaceWords.h"

#include <string>
#include <vector>

namespace framewell {

struct TroubleshootingTip {
    std::string title;
    std::string body;

    bool operator==(const TroubleshootingTip&) const = default;
};

// The three fixed tips of the "Still seeing a black video?" group, in order.
std::vector<TroubleshootingTip> troubleshootingTips(const InterfaceWords& words);

} // namespace framewell
