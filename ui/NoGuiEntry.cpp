#include "ui/GuiEntry.h"

#include <cstdio>

namespace framewell {

// A build without the interface (FRAMEWELL_UI=OFF, as the fuzz build is): everything but the tray app.
int runGui(Services, int&, char**) {
    std::fputs("framewell: this build has no interface (built with FRAMEWELL_UI=OFF); use --report\n",
               stderr);
    return 2;
}

} // namespace framewell
