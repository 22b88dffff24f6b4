#include "GuiEntry.h"
#include "LinuxWiring.h"
#include "services/linux/xdg/ApplicationIcon.h"
#include "services/linux/xdg/XdgAutostartLoginItem.h"
#include "services/linux/xdg/XdgDirectories.h"
#include "services/qt/linux/FreedesktopNotices.h"
#include "services/qt/linux/LinuxSingleInstance.h"
#include "services/qt/linux/LinuxTrayAppearance.h"
#include "services/qt/linux/LinuxTrayIcon.h"
#include "services/qt/linux/LinuxWindowSystem.h"
#include "services/qt/linux/SessionClipboard.h"
#include "services/qt/QtMainQueue.h"
#include "services/tray/TrayServices.h"
#include "ui/shell/FramewellApp.h"

namespace framewell {

// The Linux desktop's tray services: the instance lock and reopen socket in the user's private runtime
// folder (the first instance also brings the autostart entry over to itself), Qt's main queue, the clipboard
// (Qt's, and under XWayland the Wayland one too), the icon as a StatusNotifierItem or in the XEmbed tray, the
// panel's colours from the XEmbed tray host or the desktop's colour scheme, the window system, X11 or
// Wayland, and the freedesktop notices, with the icons of the apps' desktop entries.
int runGui(Services services, int& argc, char** argv) {
    const TrayServices tray{
        .claimInstance =
            [] {
                std::unique_ptr<SingleInstance> instance = LinuxSingleInstance::claim();
                // The copy that runs is the one to start at login: moving from a build to the installed
                // program, or back, takes the autostart entry along.
                if (instance->role() != SingleInstance::Role::later) {
                    XdgAutostartLoginItem(XdgAutostartLoginItem::defaultEntryFile(), platform::loginProgram())
                        .retarget();
                }
                return instance;
            },
        .makeMainQueue = [] { return std::make_shared<QtMainQueue>(); },
        .makeClipboard = [] { return std::make_shared<SessionClipboard>(); },
        .makeTrayIcon = [](const QString& title) { return std::make_unique<LinuxTrayIcon>(title); },
        .makeAppearance =
            [](TrayAppearance::GlyphForPanel glyphForPanel, const TrayIcon& icon) {
                return std::make_unique<LinuxTrayAppearance>(std::move(glyphForPanel), icon);
            },
        .makeWindowSystem = [] { return std::make_shared<LinuxWindowSystem>(); },
        .makeNotices =
            [] {
                // Framewell's own icon as its autostart entry names it: by name where installed, else the
                // file beside the program that runs.
                const std::optional<std::filesystem::path> program = platform::loginProgram();
                return std::make_unique<FreedesktopNotices>(
                    QDBusConnection::sessionBus(),
                    [dirs = XdgDirectories::dataDirs()](const std::string& appId) {
                        return QString::fromStdString(ApplicationIcon::of(appId, dirs));
                    },
                    QString::fromStdString(
                        XdgAutostartLoginItem::iconFor(program.value_or(std::filesystem::path()))));
            },
    };
    return FramewellApp::run(std::move(services), tray, argc, argv);
}

} // namespace framewell
