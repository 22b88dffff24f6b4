#include "FooterModel.h"

#include "CountText.h"

namespace framewell {

FooterModel FooterModel::from(bool quietWhenClear, bool launchAtLogin, std::size_t mutedCount, bool copied) {
    std::optional<std::string> unmute;
    if (mutedCount > 0) {
        unmute = "Unmute (" + countText(static_cast<long long>(mutedCount)) + ")";
    }
    return FooterModel{
        .quietWhenClear = quietWhenClear,
        .launchAtLogin = launchAtLogin,
        .unmuteTitle = std::move(unmute),
        .copyTitle = copied ? "Copied!" : "Copy report",
    };
}

} // namespace framewell
