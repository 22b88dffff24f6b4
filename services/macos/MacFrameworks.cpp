/*
 * Builds the Mac implementations behind the service interfaces. Each factory returns a new object
 * on every call, so two calls share no state: what one PreferencesDefaults has seen, or one
 * QuartzDisplays has counted, is unknown to the next. Where a service is split in two, the
 * deciding class becomes the sole owner of the object that calls the framework.
 */
#include "MacFrameworks.h"

#include "AppKitClipboard.h"
#include "AppKitWorkspaceCalls.h"
#include "AppleFrameworks.h"
#include "AppServiceCalls.h"
#include "CoreFoundationDates.h"
#include "CoreFoundationText.h"
#include "PreferencesCalls.h"
#include "QuartzDisplayCalls.h"

namespace framewell {

std::shared_ptr<Workspace> MacFrameworks::workspace() {
    return std::make_shared<AppKitWorkspace>(std::make_unique<AppKitWorkspaceCalls>());
}

std::shared_ptr<DisplayServices> MacFrameworks::displays() {
    return std::make_shared<QuartzDisplays>(std::make_unique<QuartzDisplayCalls>());
}

std::shared_ptr<UserDefaults> MacFrameworks::defaults() {
    return std::make_shared<PreferencesDefaults>(std::make_unique<PreferencesCalls>());
}

std::shared_ptr<DateFormatter> MacFrameworks::dates() {
    return std::make_shared<CoreFoundationDates>();
}

std::shared_ptr<Clipboard> MacFrameworks::clipboard() {
    return std::make_shared<AppKitClipboard>();
}

std::shared_ptr<LoginItem> MacFrameworks::loginItem() {
    return std::make_shared<AppServiceLoginItem>(std::make_unique<AppServiceCalls>());
}

// Without a window server session (ssh, a launch daemon, a headless Mac) AppKit cannot show a menu bar
// item, and the toolkit would abort.
std::optional<std::string> MacFrameworks::graphicalSessionUnavailable() {
    // A Copy function hands its caller a reference to release, hence Owned. The dictionary is null
    // without a window server session, so its presence alone decides.
    const Owned<CFDictionaryRef> session(CGSessionCopyCurrentDictionary());
    if (session) {
        return std::nullopt;
    }
    return "no window server session here (ssh, or a Mac nobody is logged in to); --report works without one";
}

} // namespace framewell
