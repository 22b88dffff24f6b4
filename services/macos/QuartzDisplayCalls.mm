#include "QuartzDisplayCalls.h"

#include "AppleFrameworks.h"

namespace framewell {

static_assert(QuartzDisplays::beginConfigurationFlag == kCGDisplayBeginConfigurationFlag);

namespace {

void reconfigured(CGDirectDisplayID, CGDisplayChangeSummaryFlags flags, void* userInfo) {
    static_cast<QuartzDisplays*>(userInfo)->reconfigured(flags);
}

} // namespace

std::int32_t QuartzDisplayCalls::activeDisplayList(std::uint32_t maxCount, DisplayId* ids,
                                                   std::uint32_t* count) {
    return CGGetActiveDisplayList(maxCount, ids, count);
}

bool QuartzDisplayCalls::isInMirrorSet(DisplayId display) {
    return CGDisplayIsInMirrorSet(display) != 0;
}

void QuartzDisplayCalls::tellChangesTo(QuartzDisplays& displays) {
    told_ = &displays;
    callbackRegistered_ = CGDisplayRegisterReconfigurationCallback(&reconfigured, told_) == kCGErrorSuccess;
    // The workspace's own centre: the default one never gets the wake.
    QuartzDisplays* target = told_;
    id<NSObject> observer =
        [NSWorkspace.sharedWorkspace.notificationCenter addObserverForName:NSWorkspaceDidWakeNotification
                                                                    object:nil
                                                                     queue:nil
                                                                usingBlock:^(NSNotification*) {
                                                                  target->woke();
                                                                }];
    wakeObserver_ = (__bridge_retained void*)observer;
}

QuartzDisplayCalls::~QuartzDisplayCalls() {
    if (callbackRegistered_) {
        CGDisplayRemoveReconfigurationCallback(&reconfigured, told_);
    }
    if (wakeObserver_ != nullptr) {
        id observer = (__bridge_transfer id)wakeObserver_;
        [NSWorkspace.sharedWorkspace.notificationCenter removeObserver:observer];
    }
}

} // namespace framewell
