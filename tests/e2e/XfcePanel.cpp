/*
 * Runs a real Xfce panel with a lone systray on a given display and bus, from a throwaway
 * configuration folder. The order is fixed: the settings file is written, xfconfd starts and must
 * own its bus name, and only then does the panel start, which counts as ready once the
 * StatusNotifier watcher name has an owner. A step that fails returns null, and the half-built
 * object's destructor undoes the steps already taken.
 */
#include "XfcePanel.h"

#include "StatusNotifierClient.h"
#include "tests/desktop/DiesWithTest.h"
#include "tests/support/WaitUntil.h"

#include <fstream>
#include <unistd.h>

namespace framewell::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Tries each entry directly under /usr/lib, because the daemon may sit in a folder named for the
// architecture, such as /usr/lib/x86_64-linux-gnu. An unreadable /usr/lib gives no entries and so
// no result.
std::optional<fs::path> xfconfd() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/usr/lib", error)) {
        fs::path candidate = entry.path() / "xfce4/xfconf/xfconfd";
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

void writeConfig(const fs::path& config, bool dark) {
    fs::path channel = config / "xfce4/xfconf/xfce-perchannel-xml";
    fs::create_directories(channel);
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before xfconfd can read it.
    std::ofstream(channel / "xfce4-panel.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<channel name=\"xfce4-panel\" version=\"1.0\">\n"
           "  <property name=\"configver\" type=\"int\" value=\"2\"/>\n"
           "  <property name=\"panels\" type=\"array\">\n"
           "    <value type=\"int\" value=\"1\"/>\n"
           "    <property name=\"dark-mode\" type=\"bool\" value=\""
        << (dark ? "true" : "false")
        << "\"/>\n"
           "    <property name=\"panel-1\" type=\"empty\">\n"
           "      <property name=\"position\" type=\"string\" value=\"p=6;x=0;y=0\"/>\n"
           "      <property name=\"length\" type=\"uint\" value=\"100\"/>\n"
           "      <property name=\"position-locked\" type=\"bool\" value=\"true\"/>\n"
           "      <property name=\"size\" type=\"uint\" value=\"32\"/>\n"
           "      <property name=\"plugin-ids\" type=\"array\"><value type=\"int\" value=\"1\"/></property>\n"
           "    </property>\n"
           "  </property>\n"
           "  <property name=\"plugins\" type=\"empty\">\n"
           "    <property name=\"plugin-1\" type=\"string\" value=\"systray\"/>\n"
           "  </property>\n"
           "</channel>\n";
}

} // namespace

std::unique_ptr<XfcePanel> XfcePanel::start(const std::string& display, const std::string& busAddress,
                                            bool dark, std::string& why) {
    std::optional<fs::path> daemon = xfconfd();
    if (!daemon || ::access("/usr/bin/xfce4-panel", X_OK) != 0) {
        why = "xfce4-panel or xfconfd is not installed (scripts/install-deps test installs them)";
        return nullptr;
    }
    // From here on each early return runs the destructor, which removes the folder and whatever
    // was started.
    std::unique_ptr<XfcePanel> panel(new XfcePanel());
    // mkdtemp replaces the X's in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "framewell-xfce-XXXXXX").string();
    panel->config_ = ::mkdtemp(pattern.data());
    writeConfig(panel->config_, dark);
    const ChildProcess::Options options =
        diesWithTest({.environment = {"DISPLAY=" + display, "DBUS_SESSION_BUS_ADDRESS=" + busAddress,
                                      "XDG_CONFIG_HOME=" + panel->config_.string(), "NO_AT_BRIDGE=1",
                                      "GTK_A11Y=none", "SESSION_MANAGER="},
                      .errors = (panel->config_ / "log").string()});
    panel->settings_ = ChildProcess::start(daemon->string(), {}, options, why);
    if (!panel->settings_) {
        return nullptr;
    }
    auto client = StatusNotifierClient::connect(busAddress);
    // The panel asks for its settings over the bus as it starts, so the daemon has to be there
    // first.
    if (!client || !waitUntil([&] { return client->nameHasOwner("org.xfce.Xfconf"); }, 5s)) {
        why = "xfconfd did not take its name on the bus";
        return nullptr;
    }
    // Without this flag the panel waits for a window manager, which a bare test display may not
    // have.
    panel->panel_ = ChildProcess::start("/usr/bin/xfce4-panel", {"--disable-wm-check"}, options, why);
    if (!panel->panel_) {
        return nullptr;
    }
    if (!waitUntil([&] { return client->nameHasOwner("org.kde.StatusNotifierWatcher"); }, 10s)) {
        why = "xfce4-panel's systray did not become the StatusNotifier watcher";
        return nullptr;
    }
    return panel;
}

XfcePanel::~XfcePanel() {
    // The panel goes before the daemon it depends on, and the folder last, since it holds the
    // configuration and log of both.
    panel_.reset();
    settings_.reset();
    std::error_code ignored;
    fs::remove_all(config_, ignored);
}

} // namespace framewell::testing
