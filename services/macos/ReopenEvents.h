#pragma once

#include <functional>

namespace framewell {

// The running tray app's side of the Mac's single instance. LaunchServices keeps one copy of a bundle
// running and hands a later launch of it (Finder, Spotlight, `open`, the login item, framewell's tray
// mode) to the running copy as a reopen Apple event, which Qt, whose delegate AppKit asks, shows only as
// an activation. While this object lives, that event runs `onReopen` on the main thread instead, through
// the Apple event manager's handler for kCoreEventClass/kAEReopenApplication (there is one handler per
// event: this one replaces AppKit's, and whether AppKit installs its own again when it finishes launching
// is a thing to check on a Mac, docs/macos.md). Made and destroyed on the main thread.
class ReopenEvents {
public:
    explicit ReopenEvents(std::function<void()> onReopen);
    ~ReopenEvents();
    ReopenEvents(const ReopenEvents&) = delete;
    ReopenEvents& operator=(const ReopenEvents&) = delete;

private:
    void* target_ = nullptr; // the handler object, retained
};

} // namespace framewell
