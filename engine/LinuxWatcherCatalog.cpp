#include "WatcherCatalog.h"

namespace framewell {

// Fragments are tested against the whole lower-cased path, so each one is chosen to hit the app wherever
// it is installed and nothing else: a folder or file name of its own ("/bin/obs", not "obs", which half of
// the programs named obs-something or …observer would share), its Flatpak application id, its snap's
// folder. Helpers that share an app's executable are left out by the scan (" --type=" in the command).
// Linux has no screen-capture daemon whose load says that something captures: a PipeWire screen cast
// names the process that receives it, which is then active, whatever entry it matches. So an entry here
// is active by its CPU threshold or by a cast, and none sets activeWhenCaptureDaemonBusy.
const std::vector<KnownWatcher>& linuxWatchers() {
    // One field a line, as in the Mac's catalog: a table to read down, not code to reflow.
    // clang-format off
    static const std::vector<KnownWatcher> catalog{
    {
        .matchSubstrings = {"/bin/obs", "com.obsproject.studio", "/snap/obs-studio/", "/obs-ffmpeg-mux"},
        .displayName = "OBS Studio",
        .activeCpuThreshold = 1.5,
        .explanation = "OBS keeps capturing your screen (through a PipeWire screen cast on Wayland, from the X server on X11) whenever a Screen Capture or Window Capture source is in your scene — even when you are not recording or streaming.",
        .fixHint = "Quit OBS, or hide or remove its screen capture sources, then reload the video page.",
    },
    {
        .matchSubstrings = {"simplescreenrecorder"},
        .displayName = "SimpleScreenRecorder",
        .activeCpuThreshold = 2.0,
        .explanation = "SimpleScreenRecorder captures your screen while it records and while its preview is on.",
        .fixHint = "Pause or stop the recording in SimpleScreenRecorder, or quit it.",
    },
    {
        .matchSubstrings = {"kooha"},
        .displayName = "Kooha",
        .activeCpuThreshold = 2.0,
        .explanation = "Kooha records your screen through a PipeWire screen cast that the desktop keeps open while a recording runs.",
        .fixHint = "Stop the recording in Kooha, or quit it.",
    },
    {
        .matchSubstrings = {"vokoscreen"},
        .displayName = "vokoscreenNG",
        .activeCpuThreshold = 2.0,
        .explanation = "vokoscreenNG captures your screen while it records.",
        .fixHint = "Stop the recording in vokoscreenNG, or quit it.",
    },
    {
        .matchSubstrings = {"/bin/peek", "com.uploadedlobster.peek"},
        .displayName = "Peek",
        .activeCpuThreshold = 2.0,
        .explanation = "Peek records the part of your screen under its window while a recording runs.",
        .fixHint = "Stop the recording in Peek, or close it.",
    },
    {
        .matchSubstrings = {"/bin/kazam"},
        .displayName = "Kazam",
        .activeCpuThreshold = 2.0,
        .explanation = "Kazam captures your screen while it records or counts down to a recording.",
        .fixHint = "Stop the recording from Kazam's indicator menu, or quit Kazam.",
    },
    {
        .matchSubstrings = {"wf-recorder"},
        .displayName = "wf-recorder",
        .activeCpuThreshold = 2.0,
        .explanation = "wf-recorder captures a Wayland output for as long as it runs.",
        .fixHint = "Stop wf-recorder: Ctrl+C in its terminal, or end its process.",
    },
    {
        .matchSubstrings = {"gpu-screen-recorder", "gpu_screen_recorder", "gsr-kms-server"},
        .displayName = "GPU Screen Recorder",
        .activeCpuThreshold = 2.0,
        .explanation = "GPU Screen Recorder captures your screen for as long as it records, streams or keeps a replay buffer, also in the background.",
        .fixHint = "Stop the recording, the stream or the replay buffer, or quit GPU Screen Recorder.",
    },
    {
        .matchSubstrings = {"recordmydesktop", "/bin/spectacle", "blue-recorder"},
        .displayName = "Screen Recorder",
        .activeCpuThreshold = 2.0,
        .explanation = "This screen recorder captures your screen while it records.",
        .fixHint = "Stop the recording or quit the recorder, then reload the video page.",
    },
    {
        .matchSubstrings = {"/opt/zoom/", "/bin/zoom", "us.zoom.zoom", "/snap/zoom-client/"},
        .displayName = "Zoom",
        .activeCpuThreshold = 6.0,
        .explanation = "Zoom captures your screen while you share it in a meeting.",
        .fixHint = "Stop sharing your screen or leave the Zoom meeting.",
    },
    {
        .matchSubstrings = {"/discord", "com.discordapp.", "vesktop"},
        .displayName = "Discord",
        .activeCpuThreshold = 8.0,
        .explanation = "Discord captures your screen or a window while you Go Live or share your screen in a call.",
        .fixHint = "Stop streaming in the Discord voice channel.",
    },
    {
        .matchSubstrings = {"teams-for-linux", "teams_for_linux"},
        .displayName = "Teams for Linux",
        .activeCpuThreshold = 6.0,
        .explanation = "Teams for Linux captures your screen while you share it in a meeting.",
        .fixHint = "Stop sharing your screen in the meeting.",
    },
    {
        .matchSubstrings = {"/share/teams/", "com.microsoft.teams"},
        .displayName = "Microsoft Teams",
        .activeCpuThreshold = 6.0,
        .explanation = "Teams captures your screen while you share it in a meeting.",
        .fixHint = "Stop sharing your screen in the meeting.",
    },
    {
        .matchSubstrings = {"/slack/slack", "com.slack.slack", "/snap/slack/"},
        .displayName = "Slack",
        .activeCpuThreshold = 6.0,
        .explanation = "Slack captures your screen while you share it in a huddle.",
        .fixHint = "Stop sharing your screen in the huddle, or leave it.",
    },
    {
        .matchSubstrings = {"anydesk"},
        .displayName = "AnyDesk",
        .activeCpuThreshold = 1.0,
        .explanation = "AnyDesk captures your screen while someone is connected to this computer; its service waits for connections in the background.",
        .fixHint = "End the AnyDesk session or quit AnyDesk. Its background service stops with: sudo systemctl stop anydesk",
    },
    {
        .matchSubstrings = {"teamviewer"},
        .displayName = "TeamViewer",
        .activeCpuThreshold = 1.0,
        .explanation = "TeamViewer captures your screen while a remote session is connected to this computer.",
        .fixHint = "End the TeamViewer session. Its background service stops with: sudo systemctl stop teamviewerd",
    },
    {
        .matchSubstrings = {"rustdesk"},
        .displayName = "RustDesk",
        .activeCpuThreshold = 1.0,
        .explanation = "RustDesk captures your screen while a remote session is connected to this computer; its service waits for connections in the background.",
        .fixHint = "End the RustDesk session or quit RustDesk. Its background service stops with: sudo systemctl stop rustdesk",
    },
    {
        .matchSubstrings = {"sunshine"},
        .displayName = "Sunshine",
        .activeCpuThreshold = 1.0,
        .explanation = "Sunshine captures your screen while a Moonlight client streams from this computer.",
        .fixHint = "End the stream in Moonlight, or quit Sunshine.",
    },
    {
        .matchSubstrings = {"chrome-remote-desktop"},
        .displayName = "Chrome Remote Desktop",
        .activeCpuThreshold = 1.0,
        .explanation = "The Chrome Remote Desktop host is running and lets others connect to this computer.",
        .fixHint = "Disconnect the session, or turn off remote access to this computer in Chrome Remote Desktop.",
    },
    {
        .matchSubstrings = {"/nx/bin/nxnode", "/nx/bin/nxserver"},
        .displayName = "NoMachine",
        .activeCpuThreshold = 1.0,
        .explanation = "The NoMachine server shares this desktop with whoever connects to it.",
        .fixHint = "Disconnect the session, or stop the server: sudo /usr/NX/bin/nxserver --shutdown",
    },
    {
        .matchSubstrings = {"xrdp"},
        .displayName = "xrdp",
        .activeCpuThreshold = 1.0,
        .explanation = "xrdp serves remote desktop (RDP) sessions on this computer. Check whether anyone is connected.",
        .fixHint = "Log out of the remote session, or stop the service: sudo systemctl stop xrdp",
    },
    {
        .matchSubstrings = {"x11vnc", "wayvnc", "x0vncserver", "x0tigervnc", "vino-server"},
        .displayName = "VNC Server",
        .activeCpuThreshold = 0.8,
        .explanation = "A VNC server is sharing this screen. Check whether anyone is connected.",
        .fixHint = "Disconnect the viewer, or stop the VNC server.",
    },
    {
        .matchSubstrings = {"/bin/krfb"},
        .displayName = "Krfb Desktop Sharing",
        .activeCpuThreshold = 0.8,
        .explanation = "Krfb shares this screen over VNC. Check whether anyone is connected.",
        .fixHint = "Turn off desktop sharing in Krfb, or quit it.",
    },
    {
        .matchSubstrings = {"krdpserver"},
        .displayName = "KDE Remote Desktop",
        .activeCpuThreshold = 0.8,
        .explanation = "KDE's remote desktop server shares this desktop over RDP. Check whether anyone is connected.",
        .fixHint = "Turn off Remote Desktop in System Settings.",
    },
    {
        .matchSubstrings = {"gnome-remote-desktop"},
        .displayName = "GNOME Remote Desktop",
        .activeCpuThreshold = 0.8,
        .explanation = "GNOME's remote desktop service is running and can share this desktop over RDP or VNC. Check whether anyone is connected.",
        .fixHint = "Turn off Desktop Sharing in Settings → System → Remote Desktop (Settings → Sharing before GNOME 46).",
    },
    };
    // clang-format on
    return catalog;
}

} // namespace framewell
