#include "GuiEntry.h"
#include "PlatformWiring.h"
#include "ProgramLayout.h"
#include "text/UnicodeText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace framewell {

// `framewell` itself links no toolkit, so that --report, --capture and --simulate start about as fast as
// the ps run they wait for (loading Qt alone costs as much as ps). The tray app is its sibling
// `framewell-tray` (beside it in a build, in libexec when installed), started in place of this process: the
// same pid, the same arguments.
int runGui(Services services, int&, char** argv) {
    // A later launch hands its request to the running tray app from here, without loading the toolkit for
    // one message; the tray app checks again for itself (two launches at once race for its lock).
    if (std::optional<int> status = platform::handOverToRunningTray(services.desktopActivation.get())) {
        return *status;
    }
    // argv[0] stands in only when it is a path: a bare name was found on $PATH, and its sibling is not
    // "framewell-tray" in whatever directory this runs in.
    std::optional<std::filesystem::path> self = platform::ownExecutable();
    if (!self && argv[0] != nullptr && std::strchr(argv[0], '/') != nullptr) {
        self = argv[0];
    }
    if (!self) {
        std::fprintf(stderr, "framewell: cannot tell where this program is, so not where its tray app "
                             "framewell-tray is; --report works without it\n");
        return 2;
    }
    const std::string tray = ProgramLayout::trayProgram(*self);
    ::execv(tray.c_str(), argv);
    const int error = errno;
    std::fprintf(stderr, "framewell: cannot start the tray app %s: %s; --report works without it\n",
                 text::printable(tray).c_str(), std::strerror(error));
    return 2;
}

} // namespace framewell
