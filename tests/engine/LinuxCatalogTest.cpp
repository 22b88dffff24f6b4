#include "engine/CulpritScan.h"
#include "model/PsTableText.h"
#include "services/simulated/SimulatedMachine.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>
#include <sstream>

namespace framewell {
namespace {

// The finding names that one scan of a machine of `platform` makes of these commands, each at 20 % CPU.
std::vector<std::string> findingsFor(Platform platform, const std::vector<std::string>& commands,
                                     const std::vector<KnownWatcher>& userWatchers = {}) {
    std::vector<ProcessRow> rows;
    for (const std::string& command : commands) {
        rows.push_back(ProcessRow{static_cast<std::int32_t>(rows.size() + 100), 20.0, "01:00", command});
    }
    MachineFiles files;
    files.psOutput = psTableText(rows);
    files.platform = platform;
    DiagnosticSnapshot snapshot = CulpritScan(SimulatedMachine::fromFiles(std::move(files))->services())
                                      .scan({}, userWatchers)
                                      .snapshot;
    std::vector<std::string> names;
    for (const CulpritFinding& finding : snapshot.activeFindings) {
        names.push_back(finding.name);
    }
    return names;
}

struct RealExecutable {
    const char* command; // as the table from /proc shows it
    const char* app;
    const char* source;
};

// Executables of Linux apps that capture, share or remote-control the screen. "Debian 12" paths are from
// the package's file list (dpkg -c of the bookworm .deb); "Flathub" ones from the app's manifest or launch
// script in its flathub/ID repository, shown where Flatpak keeps the app's files (its [Instance] app-path),
// as the table shows them; vendor packages from the vendor's .deb as its desktop entry, service unit or
// packaging scripts name the path; snaps at /snap/NAME/REVISION/ followed by the path inside the package;
// AppImages under the mount point that the AppImage runtime makes (/tmp/.mount_ and part of the name).
const RealExecutable realExecutables[] = {
    {"/usr/bin/obs", "OBS Studio", "Debian 12 obs-studio"},
    {"/usr/lib/x86_64-linux-gnu/obs-plugins/obs-ffmpeg/obs-ffmpeg-mux", "OBS Studio",
     "Debian 12 obs-studio: the muxer OBS runs while it records"},
    {"/usr/bin/simplescreenrecorder", "SimpleScreenRecorder", "Debian 12 simplescreenrecorder"},
    {"/usr/bin/kazam", "Kazam", "Debian 12 kazam: a python3 script, shown as the script"},
    {"/usr/bin/peek", "Peek", "Debian 12 peek"},
    {"/usr/bin/vokoscreenNG", "vokoscreenNG", "Debian 12 vokoscreen-ng"},
    {"/usr/bin/wf-recorder", "wf-recorder", "Debian 12 wf-recorder"},
    {"/usr/bin/recordmydesktop", "Screen Recorder", "Debian 12 recordmydesktop"},
    {"/usr/bin/x11vnc", "VNC Server", "Debian 12 x11vnc"},
    {"/usr/bin/wayvnc", "VNC Server", "Debian 12 wayvnc"},
    {"/usr/bin/X0tigervnc", "VNC Server", "Debian 12 tigervnc-scraping-server (x0vncserver runs it)"},
    {"/usr/libexec/vino-server", "VNC Server", "Debian 12 vino"},
    {"/usr/bin/krfb", "Krfb Desktop Sharing", "Debian 12 krfb"},
    {"/usr/libexec/gnome-remote-desktop-daemon", "GNOME Remote Desktop", "Debian 12 gnome-remote-desktop"},
    {"/usr/sbin/xrdp", "xrdp", "Debian 12 xrdp"},
    {"/usr/sbin/xrdp-sesman", "xrdp", "Debian 12 xrdp"},
    {"/home/alice/.local/share/flatpak/app/us.zoom.Zoom/x86_64/stable/3f0c/files/extra/zoom/ZoomLauncher",
     "Zoom", "Flathub us.zoom.Zoom, zoom.sh: /app/extra/zoom/ZoomLauncher"},
    {"/var/lib/flatpak/app/com.slack.Slack/x86_64/stable/77aa/files/extra/bin/slack", "Slack",
     "Flathub com.slack.Slack, slack.sh: /app/extra/bin/slack"},
    {"/home/alice/.var/app/com.discordapp.Discord/config/discord/0.0.76/Discord", "Discord",
     "Flathub com.discordapp.Discord, discord.sh: $XDG_CONFIG_HOME/discord/VERSION/Discord"},
    {"/var/lib/flatpak/app/com.github.IsmaelMartinez.teams_for_linux/x86_64/stable/5b1e/files/"
     "teams-for-linux/"
     "teams-for-linux",
     "Teams for Linux",
     "Flathub com.github.IsmaelMartinez.teams_for_linux: /app/teams-for-linux/teams-for-linux"},
    {"/var/lib/flatpak/app/com.obsproject.Studio/x86_64/stable/0a1b/files/bin/obs", "OBS Studio",
     "Flathub com.obsproject.Studio: /app/bin/obs"},
    {"/var/lib/flatpak/app/io.github.seadve.Kooha/x86_64/stable/9c2d/files/bin/kooha", "Kooha",
     "Flathub io.github.seadve.Kooha: /app/bin/kooha"},
    {"/var/lib/flatpak/app/com.dec05eba.gpu_screen_recorder/x86_64/stable/4e4e/files/bin/gsr-ui",
     "GPU Screen Recorder", "Flathub com.dec05eba.gpu_screen_recorder: its interface, /app/bin/gsr-ui"},
    {"/var/lib/flatpak/app/dev.lizardbyte.app.Sunshine/x86_64/stable/1a2b/files/bin/sunshine", "Sunshine",
     "Flathub dev.lizardbyte.app.Sunshine: /app/bin/sunshine"},
    {"/opt/zoom/zoom", "Zoom", "Zoom's .deb: ZoomLauncher starts it"},
    {"/opt/zoom/ZoomLauncher", "Zoom", "Zoom's .deb: its desktop entry's Exec"},
    {"/usr/bin/zoom", "Zoom", "Zoom's .deb: the link to ZoomLauncher, as the table shows a start through it"},
    {"/usr/share/discord/Discord", "Discord", "Discord's .deb"},
    {"/usr/lib/slack/slack", "Slack", "Slack's .deb: /usr/bin/slack links to it"},
    {"/opt/teams-for-linux/teams-for-linux", "Teams for Linux",
     "the project's .deb, as the Flathub manifest unpacks it"},
    {"/usr/share/teams/teams", "Microsoft Teams", "Microsoft's (discontinued) teams .deb"},
    {"/usr/bin/anydesk", "AnyDesk", "AnyDesk's .deb: its service unit runs /usr/bin/anydesk --service"},
    {"/opt/teamviewer/tv_bin/TeamViewer", "TeamViewer", "TeamViewer's .deb"},
    {"/opt/teamviewer/tv_bin/teamviewerd", "TeamViewer", "TeamViewer's .deb: the service"},
    {"/opt/teamviewer/tv_bin/TeamViewer_Desktop", "TeamViewer",
     "TeamViewer's .deb: the helper the service starts in the session to capture it"},
    {"/usr/share/rustdesk/rustdesk", "RustDesk", "RustDesk's .deb: postinst links /usr/bin/rustdesk to it"},
    {"/usr/bin/sunshine", "Sunshine", "LizardByte's Sunshine .deb"},
    {"/usr/bin/gpu-screen-recorder", "GPU Screen Recorder", "gpu-screen-recorder's install"},
    {"/usr/bin/gsr-kms-server", "GPU Screen Recorder", "gpu-screen-recorder's KMS capture helper"},
    {"/opt/google/chrome-remote-desktop/chrome-remote-desktop-host", "Chrome Remote Desktop",
     "Google's chrome-remote-desktop .deb"},
    {"/usr/NX/bin/nxnode.bin", "NoMachine", "NoMachine's package: the session node"},
    {"/usr/NX/bin/nxserver.bin", "NoMachine", "NoMachine's package: the server"},
    {"/usr/bin/krdpserver", "KDE Remote Desktop", "KDE Plasma 6.1's krdp"},
    {"/snap/obs-studio/1302/usr/bin/obs", "OBS Studio", "the obs-studio snap"},
    {"/snap/discord/207/usr/share/discord/Discord", "Discord", "the discord snap"},
    {"/snap/slack/158/usr/lib/slack/slack", "Slack", "the slack snap"},
    {"/snap/zoom-client/238/zoom/zoom", "Zoom", "the zoom-client snap"},
    {"/tmp/.mount_teams-Xa1b2C/teams-for-linux", "Teams for Linux", "the project's AppImage, mounted"},
};

TEST(LinuxCatalogTest, RecognisesTheRealExecutablesOfLinuxApps) {
    EXPECT_EQ(std::size(realExecutables), 48u);
    for (const RealExecutable& executable : realExecutables) {
        SCOPED_TRACE(std::string(executable.command) + " (" + executable.source + ")");
        EXPECT_EQ(findingsFor(Platform::linuxDesktop, {executable.command}),
                  std::vector<std::string>{executable.app});
    }
}

TEST(LinuxCatalogTest, ADesktopWhereNothingCapturesMatchesNothing) {
    std::istringstream list(testing::fixture("linux/desktop-processes.txt"));
    std::vector<std::string> commands;
    for (std::string line; std::getline(list, line);) {
        if (!line.empty() && !line.starts_with('#')) {
            commands.push_back(line);
        }
    }
    ASSERT_GT(commands.size(), 100u);
    for (const std::string& command : commands) {
        EXPECT_EQ(findingsFor(Platform::linuxDesktop, {command}), std::vector<std::string>{}) << command;
    }
}

// Electron apps run their renderers and GPU process from their own executable; the table shows their
// switch, and the scan leaves them out as it leaves out a Mac app's helper bundles.
TEST(LinuxCatalogTest, HelperProcessesOfAnAppAreLeftOut) {
    EXPECT_EQ(findingsFor(Platform::linuxDesktop,
                          {"/usr/lib/slack/slack --type=renderer",
                           "/usr/share/discord/Discord --type=gpu-process", "/opt/zoom/zoom"}),
              std::vector<std::string>{"Zoom"});
}

// Each machine is matched against its own platform's catalog; the user's entries apply on both.
TEST(LinuxCatalogTest, EachPlatformHasItsOwnCatalogAndTheUsersEntriesApplyOnBoth) {
    const std::vector<std::string> commands = {"/usr/bin/simplescreenrecorder",
                                               "/Applications/Loom.app/Contents/MacOS/Loom"};
    EXPECT_EQ(findingsFor(Platform::linuxDesktop, commands),
              std::vector<std::string>{"SimpleScreenRecorder"});
    EXPECT_EQ(findingsFor(Platform::mac, commands), std::vector<std::string>{"Loom"});

    const std::vector<KnownWatcher> mine = {{.matchSubstrings = {"/opt/mycapture/"},
                                             .displayName = "My Capture",
                                             .activeCpuThreshold = 1,
                                             .activeWhenCaptureDaemonBusy = false,
                                             .explanation = "e",
                                             .fixHint = "f"}};
    for (Platform platform : {Platform::linuxDesktop, Platform::mac}) {
        EXPECT_EQ(findingsFor(platform, {"/opt/mycapture/rec"}, mine),
                  std::vector<std::string>{"My Capture"});
    }
}

} // namespace
} // namespace framewell
