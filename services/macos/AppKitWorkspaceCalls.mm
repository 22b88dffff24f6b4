#include "AppKitWorkspaceCalls.h"

#include "AppleFrameworks.h"
#include "CoreFoundationText.h"

namespace framewell {

// The raw values AppKitWorkspace reads.
static_assert(NSApplicationActivationPolicyRegular == 0 && NSApplicationActivationPolicyAccessory == 1 &&
              NSApplicationActivationPolicyProhibited == 2);

namespace {

std::optional<std::string> text(NSString* string) {
    return CoreFoundationText::utf8((__bridge CFStringRef)string, 4096);
}

AppKitWorkspace::Fields fieldsOf(NSRunningApplication* app) {
    AppKitWorkspace::Fields fields;
    fields.processIdentifier = app.processIdentifier;
    fields.localizedName = text(app.localizedName);
    fields.bundleIdentifier = text(app.bundleIdentifier);
    NSURL* url = app.bundleURL;
    if (url != nil && url.isFileURL && url.fileSystemRepresentation != nullptr) {
        fields.bundlePath = std::string(url.fileSystemRepresentation);
    }
    fields.activationPolicy = static_cast<long>(app.activationPolicy);
    return fields;
}

} // namespace

std::vector<AppKitWorkspace::Fields> AppKitWorkspaceCalls::runningApplications() {
    std::vector<AppKitWorkspace::Fields> all;
    @autoreleasepool {
        NSArray<NSRunningApplication*>* apps = NSWorkspace.sharedWorkspace.runningApplications;
        const NSUInteger count = apps.count;
        all.reserve(count);
        for (NSUInteger i = 0; i < count; ++i) {
            all.push_back(fieldsOf([apps objectAtIndex:i]));
        }
    }
    return all;
}

std::optional<AppKitWorkspace::Fields> AppKitWorkspaceCalls::applicationWithPid(std::int32_t pid) {
    @autoreleasepool {
        NSRunningApplication* app = [NSRunningApplication runningApplicationWithProcessIdentifier:pid];
        if (app == nil) {
            return std::nullopt;
        }
        return fieldsOf(app);
    }
}

// The object checked is the object asked: an NSRunningApplication stands for one launch of an
// application, not for whatever later takes its pid.
bool AppKitWorkspaceCalls::terminate(
    std::int32_t pid, bool force, const std::function<bool(const AppKitWorkspace::Fields&)>& isTheOneMeant) {
    @autoreleasepool {
        NSRunningApplication* app = [NSRunningApplication runningApplicationWithProcessIdentifier:pid];
        if (app == nil || app.isTerminated || !isTheOneMeant(fieldsOf(app))) {
            return false;
        }
        return force ? [app forceTerminate] : [app terminate];
    }
}

void AppKitWorkspaceCalls::revealInFinder(const std::string& path) {
    @autoreleasepool {
        const Owned<CFStringRef> string = CoreFoundationText::string(path);
        if (!string) {
            return;
        }
        NSURL* url = [NSURL fileURLWithPath:(__bridge NSString*)string.get() isDirectory:NO];
        [NSWorkspace.sharedWorkspace activateFileViewerSelectingURLs:[NSArray arrayWithObject:url]];
    }
}

} // namespace framewell
