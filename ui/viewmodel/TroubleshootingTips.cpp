#include "TroubleshootingTips.h"

namespace framewell {

const std::vector<TroubleshootingTip>& troubleshootingTips() {
    static const std::vector<TroubleshootingTip> tips{
        {
            .title = "1. Check the menu bar for screen sharing",
            .body =
                "Stop any active sharing or recording. Replay the same scene. Leave unrelated apps running.",
        },
        {
            .title = "2. Fix Paramount+ in Sorrel",
            .body =
                "For error 3304, choose View \u2192 Open Page in WebKit in Sorrel. If you hear sound over a "
                "black picture, refresh the tab with \u2318R.",
        },
        {
            .title = "3. Test the MacBook screen alone",
            .body = "Open the lid and disconnect external displays. If the picture returns, reconnect the "
                    "monitor directly and test the cable or dock.",
        },
    };
    return tips;
}

} // namespace framewell
