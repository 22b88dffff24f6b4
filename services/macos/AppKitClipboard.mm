#include "AppKitClipboard.h"

#include "AppleFrameworks.h"
#include "CoreFoundationText.h"

namespace framewell {

void AppKitClipboard::clearContents() {
    @autoreleasepool {
        [NSPasteboard.generalPasteboard clearContents];
    }
}

bool AppKitClipboard::setString(const std::string& text) {
    @autoreleasepool {
        const Owned<CFStringRef> string = CoreFoundationText::string(text);
        return string && [NSPasteboard.generalPasteboard setString:(__bridge NSString*)string.get()
                                                           forType:NSPasteboardTypeString];
    }
}

} // namespace framewell
