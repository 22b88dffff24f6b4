#pragma once

#include "model/ScreenCast.h"

namespace framewell {

// The screen casts running on the machine: a desktop's counterpart of the Mac's capture daemon, where
// the screen reaches other apps through a cast service (Linux: PipeWire). A machine without such a
// service (a Mac) has no ScreenCasts at all, rather than one that always answers nothing.
class ScreenCasts {
public:
    virtual ~ScreenCasts() = default;

    // Every cast running now, in a stable order (by source, then by receiving app), each once; or the
    // problem that kept the service from looking, with no casts. Scan thread, one call at a time. A
    // backend that keeps a connection answers from what it last heard without waiting on the service; the
    // one exception is the first call and the first after the service went away, which may wait a short,
    // bounded while for a new connection's first answer.
    virtual ScreenCastsReading current() = 0;
};

} // namespace framewell
