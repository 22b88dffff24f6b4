#include "PlatformWiring.h"
#include "text/UnicodeText.h"
#include "ui/GuiEntry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace framewell {

// `framewell` itself links no toolkit, so that --report, --capture and --simulate start about as fast as
// the ps run they wait for (loading Qt alone costs as much as ps). The tray app is its sibling
// `framewell-tray`, started in place of this process: the same pid, the same arguments.
int runGui(Services, int&, char** argv) {
    const auto self = platform::ownExecutable();
    const std::string tray =
        (self ? self->parent_path() : std::filesystem::path(argv[0]).parent_path()) / "framewell-tray";
    ::execv(tray.c_str(), argv);
    const int error = errno;
    std::fprintf(stderr, "framewell: cannot start the tray app %s: %s; --report works without it\n",
                 text::printable(tray).c_str(), std::strerror(error));
    return 2;
}

} // namespace framewell
