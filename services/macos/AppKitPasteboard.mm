#include "AppKitPasteboard.h"

#include "AppleFrameworks.h"
#include "CoreFoundationText.h"

namespace framewell {

void AppKitPasteboard::clearContents() {
    @autoreleasepool {
        [NSPasteboard.generalPasteboard clearContents];
    }
}

bool AppKitPasteboard::setString(const std::string& text) {
    @autoreleasepool {
        const Owned<CFStringRef> string = CoreFoundationText::string(text);
        return string && [NSPasteboard.generalPasteboard setString:(__bridge NSString*)string.get()
                                                           forType:NSPasteboardTypeString];
    }
}

} // namespace framewell
