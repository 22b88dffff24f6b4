#include "GuiEntry.h"
#include "PlatformWiring.h"
#include "services/macos/LaunchServicesOpen.h"
#include "services/macos/TrayBundle.h"
#include "text/UnicodeText.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace framewell {

// `framewell` links no toolkit; its tray mode opens the tray app's bundle, Framewell.app, through
// LaunchServices, with this run's arguments. LaunchServices keeps one copy of the bundle running: when it
// already runs, it gets a reopen event instead (services/macos/ReopenEvents.h), and nothing starts twice.
// The app is not started in place of this process, as on Linux: an executable run directly is no
// LaunchServices launch, and the running copy would not hear of it.
int runGui(Services, int& argc, char** argv) {
    const std::optional<std::filesystem::path> self = platform::ownExecutable();
    const std::optional<std::filesystem::path> bundle = self ? TrayBundle::of(*self) : std::nullopt;
    if (!bundle) {
        std::fprintf(stderr,
                     "framewell: cannot find the tray app %s around or beside this program; --report "
                     "works without it\n",
                     TrayBundle::bundleName);
        return 2;
    }
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    const std::vector<std::string> arguments =
        TrayBundle::arguments(std::vector<std::string>(argv + 1, argv + argc), error ? "/" : here);
    if (const std::optional<std::string> failure = LaunchServicesOpen::open(*bundle, arguments)) {
        std::fprintf(stderr, "framewell: cannot open the tray app %s: %s; --report works without it\n",
                     text::printable(bundle->string()).c_str(), text::printable(*failure).c_str());
        return 2;
    }
    return 0;
}

} // namespace framewell
