#pragma once

namespace framewell {

// Whether the window system lets this application put a window of its own at a point it chose, such as
// next to the pointer that just clicked the tray icon. Each platform has its own answer (the build picks
// it). Main thread, once the toolkit runs.
class WindowPlacement {
public:
    // False where the window system places every window itself and the application cannot learn where
    // the user clicked: there a panel is a window with a title, which the window system puts on the
    // screen the user works on, clear of its bars.
    static bool followsThePointer();
};

} // namespace framewell
