#pragma once

#include "services/DisplayServices.h"
#include "XcbConnection.h"

#include <mutex>
#include <optional>
#include <set>

namespace framewell {

// The displays of an X server through RandR 1.3 or later. A display is an output that drives an active
// CRTC (one with a mode and at least one output); its id is the output's XID, stable while the server
// runs. An output is in a mirror set when its CRTC drives several outputs, or when its CRTC's rectangle
// overlaps another active CRTC's: extended displays sit side by side, so any framebuffer pixel shown on
// two of them is mirrored content (xrandr --same-as, also with two different modes).
//
// isInMirrorSet answers from the configuration read by the latest activeDisplayList, so one scan sees one
// configuration; it reads one itself when there was none. Both run on the scan thread over a connection of
// this object's own, reopened after the server went away.
//
// A list read without error is kept, and given again, until the server reports a change; without its
// reports (a server that refused them) every call reads.
//
// changesTold counts the server's RandR reports of a new screen size, CRTC or output (RRScreenChangeNotify
// and RRNotify), asked for on the same connection before it first reads anything: between scans the
// server queues them there, and a call takes what is queued without waiting for anything. A connection
// opened again counts as a change, since reports went unread while there was none.
class RandrDisplays final : public DisplayServices {
public:
    struct Rectangle {
        int x = 0, y = 0, width = 0, height = 0;
        bool overlaps(const Rectangle& o) const {
            return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
        }
    };
    // A CRTC with a mode, its place in the framebuffer and the outputs it drives.
    struct ActiveCrtc {
        Rectangle area;
        std::vector<DisplayId> outputs;
    };
    // The outputs of `crtcs` that take part in mirroring.
    static std::set<DisplayId> mirroredOutputs(const std::vector<ActiveCrtc>& crtcs);

    static constexpr std::int32_t noDisplayError = 1000; // no X server to reach
    static constexpr std::int32_t noRandrError = 1001;   // the server lacks RandR 1.3
    static constexpr std::int32_t queryFailedError = 1002;

    // `displayName` empty: $DISPLAY.
    explicit RandrDisplays(std::string displayName = {});
    ~RandrDisplays() override;

    ActiveDisplayList activeDisplayList(std::uint32_t maxCount) override;
    bool isInMirrorSet(DisplayId display) override;
    std::uint64_t changesTold() override;

private:
    struct Configuration {
        std::int32_t error = 0;
        std::vector<DisplayId> outputs; // CRTC order, then each CRTC's output order
        std::set<DisplayId> mirrored;
    };
    // Connects when there is no usable connection; the error of a display list when there is none after.
    std::int32_t connectLocked();
    void takeReportsLocked();
    Configuration readLocked();
    Configuration readOnce(xcb_connection_t* c, bool& stale);

    std::string displayName_;
    std::mutex mutex_;
    std::unique_ptr<XcbConnection> connection_;
    bool randrChecked_ = false;
    bool randrUsable_ = false;
    std::uint8_t firstRandrEvent_ = 0;
    bool reportsTold_ = false; // the server took the request for its reports
    std::uint64_t changesTold_ = 0;
    std::uint64_t readAtChange_ = 0; // changesTold_ when last_ was read
    std::optional<Configuration> last_;
};

} // namespace framewell
