#include "ReopenEvents.h"

#include "AppleFrameworks.h"

#include <utility>

// Receives the event; its selector has the signature the Apple event manager calls.
@interface FramewellReopenTarget : NSObject
- (instancetype)initWithAction:(std::function<void()>)action;
- (void)handleReopen:(NSAppleEventDescriptor*)event withReplyEvent:(NSAppleEventDescriptor*)reply;
@end

@implementation FramewellReopenTarget {
    std::function<void()> _action;
}

- (instancetype)initWithAction:(std::function<void()>)action {
    self = [super init];
    if (self != nil) {
        _action = std::move(action);
    }
    return self;
}

- (void)handleReopen:(NSAppleEventDescriptor*)event withReplyEvent:(NSAppleEventDescriptor*)reply {
    if (_action) {
        _action();
    }
}

@end

namespace framewell {

ReopenEvents::ReopenEvents(std::function<void()> onReopen) {
    FramewellReopenTarget* target = [[FramewellReopenTarget alloc] initWithAction:std::move(onReopen)];
    [[NSAppleEventManager sharedAppleEventManager] setEventHandler:target
                                                       andSelector:@selector(handleReopen:withReplyEvent:)
                                                     forEventClass:kCoreEventClass
                                                        andEventID:kAEReopenApplication];
    target_ = (__bridge_retained void*)target;
}

ReopenEvents::~ReopenEvents() {
    [[NSAppleEventManager sharedAppleEventManager] removeEventHandlerForEventClass:kCoreEventClass
                                                                        andEventID:kAEReopenApplication];
    CFRelease(target_);
}

} // namespace framewell
