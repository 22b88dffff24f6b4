/*
 * Works out the footer's texts afresh from the settings, the muted count and whether a copy was
 * just made, keeping nothing between calls.
 */
#include "FooterModel.h"

#include "CountText.h"
#include "text/TextPattern.h"

namespace framewell {

FooterModel FooterModel::from(bool quietWhenClear, bool launchAtLogin, std::size_t mutedCount, bool copied,
                              const InterfaceWords& words) {
    std::optional<std::string> unmute;
    // Three muted apps give "Unmute (3)"; zero must stay absent rather than become "Unmute (0)".
    if (mutedCount > 0) {
        unmute = text::filled(words.unmuteAll, {countText(static_cast<long long>(mutedCount))});
    }
    return FooterModel{
        .quietWhenClear = quietWhenClear,
        .launchAtLogin = launchAtLogin,
        .unmuteTitle = std::move(unmute),
        .copyTitle = std::string(copied ? words.copied : words.copyReport),
        .quietLabel = std::string(words.quietLabel),
        .launchLabel = std::string(words.launchLabel),
        .quitTitle = std::string(words.quitFramewell),
    };
}

} // namespace framewell
