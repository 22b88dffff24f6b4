#pragma once

#include "services/DisplayServices.h"

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace framewell {

// The displays of a Wayland compositor: its outputs (wl_output), placed in the layout by xdg-output, which
// every desktop compositor offers (GNOME, KDE, the wlroots family) and which, unlike the compositors' own
// configuration protocols, is meant for ordinary clients. A display is an output; its id is a hash of the
// output's name (unique and stable while the compositor runs). Outputs are in a mirror set when the parts
// of the layout they show overlap (two outputs at one position with one size show the same picture): an
// extended desktop puts its outputs side by side. A compositor that joins mirrored monitors into one
// output (GNOME does) shows one display here.
//
// One connection of this object's own, made on first use and again after the compositor went away; each
// activeDisplayList takes the compositor's latest word (a roundtrip), and isInMirrorSet answers from it, so
// one scan sees one configuration. Scan thread.
class WaylandOutputDisplays final : public DisplayServices {
public:
    static constexpr std::int32_t noCompositorError = 1100; // nothing answers on the Wayland socket
    static constexpr std::int32_t noLayoutError = 1101;     // the compositor does not place its outputs
    static constexpr std::int32_t queryFailedError = 1102;

    // An output as the layout places it, in the layout's coordinates.
    struct Output {
        std::string name;
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Output&) const = default;
    };
    // The names of the `outputs` that show a part of the layout another one shows as well.
    static std::set<std::string> mirrored(const std::vector<Output>& outputs);
    static DisplayId idOf(const std::string& name);

    // Whether a compositor answers at `displayName` (empty: $WAYLAND_DISPLAY) and places its outputs.
    static bool offeredAt(const std::string& displayName = {});

    explicit WaylandOutputDisplays(std::string displayName = {});
    ~WaylandOutputDisplays() override;

    ActiveDisplayList activeDisplayList(std::uint32_t maxCount) override;
    bool isInMirrorSet(DisplayId display) override;

    // The outputs as the compositor tells them now, in the order it announced them.
    std::vector<Output> outputs();

private:
    struct Connection;
    struct Configuration {
        std::int32_t error = 0;
        std::vector<DisplayId> displays;
        std::set<DisplayId> mirrored;
    };
    std::vector<Output> readLocked(std::int32_t& error);

    std::string displayName_;
    std::mutex mutex_;
    std::unique_ptr<Connection> connection_;
    std::optional<Configuration> last_;
};

} // namespace framewell
