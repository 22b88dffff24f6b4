/*
 * Holds the table that turns a running process on a Mac into advice about blacked-out video. Each
 * entry joins three things: lower-case fragments to look for in a command path, the rule that
 * decides whether a match counts as active (a CPU threshold plus a flag for a busy capture
 * daemon), and the texts shown to the user. The matching itself happens in the callers, which walk
 * the entries from first to last, so the position of an entry is part of its meaning. The table is
 * plain constant data behind one accessor, with no other state.
 */
#include "WatcherCatalog.h"

namespace framewell {

// Keep fragments in lower case: they are compared with a lower-cased path, so a capital letter
// would never match. Punctuation narrows a match: "/obs.app/" is found in
// "/applications/obs.app/contents/macos/obs" but not in "/applications/myobs.app/". The threshold
// is inclusive: at 7.0 %CPU Zoom (6.0) is active, while Discord (8.0) needs the busy daemon. Where
// the flag is false, as for BetterDisplay, a busy daemon proves nothing and CPU alone decides. Set
// each field, in declaration order: a threshold left out becomes 0.0, which even an idle process
// reaches. MachineFilesFuzzer relies on the Zoom entry's fragment, name and threshold.
const std::vector<KnownWatcher>& knownWatchers() {
    // A function-local static: built once, thread-safely, on first use, and never changed.
    static const std::vector<KnownWatcher> catalog{
        {
            .matchSubstrings = {"/obs.app/", "obs-studio"},
            .displayName = "OBS Studio",
            .activeCpuThreshold = 1.5,
            .activeWhenCaptureDaemonBusy = true,
            .explanation = "OBS keeps macOS Display Capture alive whenever a screen source is in your scene "
                           "— even when you are not recording.",
            .fixHint = "Quit OBS (⌘Q) or hide/remove your Display Capture source, then reload Netflix.",
        },
        {
            .matchSubstrings = {"displaylink", "displaylinkuseragent", "displaylinkmanager"},
            .displayName = "DisplayLink Manager",
            .activeCpuThreshold = 0.1,
            .activeWhenCaptureDaemonBusy = true,
            .explanation = "DisplayLink uses macOS Screen Recording to drive USB monitors, which disables "
                           "HDCP copy protection across your Mac.",
            .fixHint = "Quit DisplayLink Manager while watching Netflix/Prime/Apple TV+, or unplug the "
                       "DisplayLink dock.",
        },
        {
            .matchSubstrings = {"loom.app"},
            .displayName = "Loom",
            .activeCpuThreshold = 1.5,
            .activeWhenCaptureDaemonBusy = true,
            .explanation =
                "Loom captures your screen for video recordings and can keep macOS screen capture active.",
            .fixHint = "Quit Loom from the menu bar, then refresh your video tab.",
        },
        {
            .matchSubstrings = {"cleanshot"},
            .displayName = "CleanShot X",
            .activeCpuThreshold = 2.0,
            .activeWhenCaptureDaemonBusy = true,
            .explanation = "CleanShot X uses Screen Recording when capturing video or scrolling screenshots.",
            .fixHint = "Finish any active recording or pause CleanShot X while streaming.",
        },
        {
            .matchSubstrings = {"screen studio.app", "screenstudio"},
            .displayName = "Screen Studio",
            .activeCpuThreshold = 1.5,
            .activeWhenCaptureDaemonBusy = true,
            .explanation =
                "Screen Studio keeps a ScreenCaptureKit stream open while the recorder window is active.",
            .fixHint = "Quit Screen Studio, then reload the video page.",
        },
        {
            .matchSubstrings = {"quicktime player.app"},
            .displayName = "QuickTime Player",
            .activeCpuThreshold = 2.5,
            .activeWhenCaptureDaemonBusy = true,
            .explanation =
                "QuickTime screen recording actively captures your display and triggers streaming blackouts.",
            .fixHint = "Stop the recording or quit QuickTime Player.",
        },
        {
            .matchSubstrings = {"zoom.us.app", "caphost"},
            .displayName = "Zoom",
            .activeCpuThreshold = 6.0,
            .activeWhenCaptureDaemonBusy = true,
            .explanation =
                "Zoom screen sharing captures your display, causing DRM-protected videos to go black.",
            .fixHint = "Stop sharing your screen or leave the Zoom meeting.",
        },
        {
            .matchSubstrings = {"discord.app"},
            .displayName = "Discord",
            .activeCpuThreshold = 8.0,
            .activeWhenCaptureDaemonBusy = true,
            .explanation =
                "Discord Go Live / screen share captures your display and blacks out protected streams.",
            .fixHint = "Stop streaming in Discord voice channel.",
        },
        {
            .matchSubstrings = {"microsoft teams"},
            .displayName = "Microsoft Teams",
            .activeCpuThreshold = 6.0,
            .activeWhenCaptureDaemonBusy = true,
            .explanation = "Teams screen sharing holds an active display capture session.",
            .fixHint = "Stop screen sharing in Teams.",
        },
        {
            .matchSubstrings = {"screenflow", "camtasia", "snagit", "kap.app", "shottr", "monosnap",
                                "dropshare"},
            .displayName = "Screen Recorder",
            .activeCpuThreshold = 1.5,
            .activeWhenCaptureDaemonBusy = true,
            .explanation = "This screen capture utility can hold an active macOS screen recording session.",
            .fixHint = "Quit the recorder app and reload your streaming tab.",
        },
        {
            .matchSubstrings = {"betterdisplay.app"},
            .displayName = "BetterDisplay",
            .activeCpuThreshold = 2.0,
            .activeWhenCaptureDaemonBusy = false,
            .explanation = "BetterDisplay is safe when just managing resolution/color, but enabling a "
                           "Virtual Screen or Stream Mirroring disables HDCP.",
            .fixHint = "Turn off any BetterDisplay Virtual Screen or Picture-in-Picture stream (normal "
                       "RGB/resolution settings are fine).",
        },
        {
            .matchSubstrings = {"orveldriver.app", "orvel-driver"},
            .displayName = "Orvel Driver",
            .activeCpuThreshold = 2.0,
            .activeWhenCaptureDaemonBusy = false,
            .explanation = "Desktop automation helper — harmless while idle, only triggers DRM blackouts if "
                           "actively capturing screenshots or video.",
            .fixHint = "Pause active desktop automation while watching streaming video.",
        },
        {
            .matchSubstrings = {"anydesk", "teamviewer", "parsec.app/", "parsecd.app/", "rustdesk",
                                "jump desktop", "splashtop", "moonlight", "sunshine"},
            .displayName = "Remote Desktop App",
            .activeCpuThreshold = 1.0,
            .activeWhenCaptureDaemonBusy = true,
            .explanation = "An active remote desktop session can interrupt protected video.",
            .fixHint = "Disconnect or quit the remote desktop app while watching video.",
        },
        {
            .matchSubstrings = {"screensharingd", "applevncserver", "ardagent"},
            .displayName = "macOS Screen Sharing",
            .activeCpuThreshold = 0.8,
            .activeWhenCaptureDaemonBusy = true,
            .explanation = "A sharing service is running. Check whether anyone is connected.",
            .fixHint = "Turn off Screen Sharing in System Settings → General → Sharing.",
        },
    };
    // Returns a reference to the one shared table, so a call after the first copies no strings.
    // The vector is const and never grows, which keeps pointers and references to its entries
    // valid until static objects are destroyed at program exit; code running in the destructor of
    // another static should not count on them. If building the table throws, for example when
    // memory runs out, the exception reaches the caller and the next call tries again, so a
    // half-filled table is never returned. Concurrent readers need no lock, since nothing writes
    // to the entries after they are built.
    return catalog;
}

} // namespace framewell
