/*
 * Copies three title and body pairs out of InterfaceWords into strings of their own, in the order
 * they are shown.
 */
#include "TroubleshootingTips.h"

namespace framewell {

std::vector<TroubleshootingTip> troubleshootingTips(const InterfaceWords& words) {
    return {
        {.title = std::string(words.tip1Title), .body = std::string(words.tip1Body)},
        {.title = std::string(words.tip2Title), .body = std::string(words.tip2Body)},
        {.title = std::string(words.tip3Title), .body = std::string(words.tip3Body)},
    };
}

} // namespace framewell
