#pragma once

#include "services/Services.h"

#include <QStringList>

namespace framewell {

// The application: one engine (through the delegate), then the tray item, then the event loop. "When
// launching has finished" is the first turn of the event loop, after the tray item exists.
class FramewellApp {
public:
    static int run(Services services, int& argc, char** argv);
};

} // namespace framewell
