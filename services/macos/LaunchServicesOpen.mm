#include "LaunchServicesOpen.h"

#include "AppleFrameworks.h"
#include "CoreFoundationText.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace framewell {

namespace {

// What the completion handler tells, shared with it: it may come after the wait has given up.
struct Outcome {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::optional<std::string> failure;
};

} // namespace

std::optional<std::string> LaunchServicesOpen::open(const std::filesystem::path& bundle,
                                                    const std::vector<std::string>& arguments) {
    auto outcome = std::make_shared<Outcome>();
    @autoreleasepool {
        const Owned<CFStringRef> path = CoreFoundationText::string(bundle.string());
        if (!path) {
            return "its path is not UTF-8";
        }
        NSURL* url = [NSURL fileURLWithPath:(__bridge NSString*)path.get() isDirectory:YES];
        NSWorkspaceOpenConfiguration* configuration = [NSWorkspaceOpenConfiguration configuration];
        configuration.activates = YES;
        // Arguments that are not UTF-8 cannot be handed over; the launch goes ahead without them.
        std::vector<Owned<CFStringRef>> strings;
        for (const std::string& argument : arguments) {
            if (Owned<CFStringRef> string = CoreFoundationText::string(argument)) {
                strings.push_back(std::move(string));
            }
        }
        NSArray<NSString*>* list = nil;
        if (!strings.empty()) {
            std::vector<const void*> items;
            for (const Owned<CFStringRef>& string : strings) {
                items.push_back(string.get());
            }
            list = (__bridge_transfer NSArray<NSString*>*)CFArrayCreate(
                nullptr, items.data(), static_cast<CFIndex>(items.size()), &kCFTypeArrayCallBacks);
        }
        if (list != nil) {
            configuration.arguments = list;
        }
        [NSWorkspace.sharedWorkspace
            openApplicationAtURL:url
                   configuration:configuration
               completionHandler:^(NSRunningApplication* app, NSError* error) {
                 std::optional<std::string> failure;
                 if (app == nil) {
                     failure =
                         error != nil
                             ? CoreFoundationText::utf8((__bridge CFStringRef)error.localizedDescription)
                             : std::nullopt;
                     if (!failure) {
                         failure = "LaunchServices did not say why";
                     }
                 }
                 const std::lock_guard lock(outcome->mutex);
                 outcome->failure = std::move(failure);
                 outcome->finished = true;
                 outcome->done.notify_all();
               }];
    }
    std::unique_lock lock(outcome->mutex);
    if (!outcome->done.wait_for(lock, deadline, [&] { return outcome->finished; })) {
        return "LaunchServices gave no answer within " + std::to_string(deadline.count()) + " s";
    }
    return outcome->failure;
}

} // namespace framewell
