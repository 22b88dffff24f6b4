#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace framewell {

// The Wayland clipboard of the seat, set through wlroots' data-control protocol (sway and the other
// wlroots compositors, KWin) by a client that has no window of its own on Wayland: an X11 client under
// XWayland, whose toolkit reaches only the X clipboard, which the compositor hands to Wayland clients only
// while an X window has the focus (and a panel closed after a copy has none).
//
// The text is served from a thread of this object's own, on a connection of its own, until another
// program takes the clipboard or this object goes (the clipboard then empties, as the X one does when its
// owner exits without a clipboard manager). A reader that does not take what it asked for within a second
// gets the rest cut off: the thread then serves the next one. Made on first use; any thread.
class DataControlClipboard {
public:
    // `displayName` empty: $WAYLAND_DISPLAY.
    explicit DataControlClipboard(std::string displayName = {});
    ~DataControlClipboard();
    DataControlClipboard(const DataControlClipboard&) = delete;
    DataControlClipboard& operator=(const DataControlClipboard&) = delete;

    // Puts `text` on the clipboard (nothing: empties it). Returns once the compositor has the new selection;
    // false when no compositor answers or it offers no data control.
    bool set(std::optional<std::string> text);

    static constexpr const char* mimeTypes[] = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING",
                                                "TEXT", "STRING"};

private:
    struct Session;
    void run();

    std::string displayName_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::optional<std::string>> pending_;
    std::uint64_t requested_ = 0, applied_ = 0;
    bool failed_ = false;
    bool stopping_ = false;
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace framewell
