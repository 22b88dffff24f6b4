#pragma once

#include "model/ScreenCast.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framewell {

// What PipeWire's registry has told of the objects a screen cast is made of, and the casts they make. Plain
// data: the connection (PipeWireScreenCasts) feeds it the registry's events and reads the casts, under its
// loop's lock; the rules live here, where a test can give them any graph.
//
// A cast is a link from a video source to any node that is not itself one: an app's video input
// ("Stream/Input/Video", the class PipeWire gives a stream that names none), but also a node of a class
// its client chose ("Stream/Input/Video/x") or a "Video/Sink" that someone linked by hand (pw-link). The
// source is a "Video/Source" node (what portals and wlroots compositors offer) or a "Stream/Output/Video"
// one (GNOME's and KDE's compositors cast that way).
// A webcam is a Video/Source too, so each source is told apart by its properties (sourceKind):
//   camera: media.role "Camera"; or it belongs to a device (device.id, device.api) or is one of the
//           session manager's camera nodes (node.name "v4l2_input..." / "libcamera_input...", an
//           object.path of "v4l2:" / "libcamera:"). Never a cast.
//   screen: media.role "Screen"; or it, or the client that offers it, is named as the screen-cast
//           streams of compositors and portals are: "screen-cast"/"screencast" (GNOME's
//           meta-screen-cast-src, KDE's kwin-screencast-*), "xdg-desktop-portal" (xdg-desktop-portal-wlr,
//           -hyprland, ...), "xdpw", "xdph", "remote-desktop", or the compositors gnome-shell,
//           kwin_wayland and gamescope, which offer no video but their screen's.
//   otherwise unidentified: told as such, never guessed to be either.
// A link in error, or one that was unlinked, carries nothing and is no cast.
class PipeWireGraph {
public:
    // The properties kept of one object: only the keys the rules read, each value cut to a bound.
    using Properties = std::map<std::string, std::string, std::less<>>;

    enum class SourceKind { camera, screen, unidentified };
    static SourceKind sourceKind(const Properties& node, const Properties* offeringClient);

    // What the connection should bind to hear more than the registry tells: a source node's full
    // properties (its media.name), and the client behind a video node or a node a source is linked to
    // (the registry announces a client before it has told its name and pid).
    struct Wanted {
        bool bindThis = false;
        std::optional<std::uint32_t> bindClient;
    };

    // A global the registry announced, with its properties. Types other than Node, Client and Link are
    // ignored, and so are links that do not lead from a video source into another node.
    Wanted added(std::uint32_t id, std::string_view type, const Properties& properties);
    // A bound object's info: its properties now (merged over what was known); for a link, its state.
    void nodeInfo(std::uint32_t id, const Properties& properties);
    void clientInfo(std::uint32_t id, const Properties& properties);
    void linkFailed(std::uint32_t id, bool failed);
    void removed(std::uint32_t id);
    void clear();

    // Whether the process `pid` runs the program named `binary` (the client's own word on both): asked
    // for a client whose connection a portal opened, whose pid only the client itself tells.
    using ProcessCheck = std::function<bool(std::int32_t pid, const std::string& binary)>;

    // The casts now, sorted by source name, then app name, then pid; one per source and receiving node.
    std::vector<ScreenCast> casts(const ProcessCheck& check) const;

    // Copies at most `maxValueBytes` of a property's value, cut before a partial UTF-8 character.
    static std::string boundedValue(std::string_view value);
    static constexpr std::size_t maxValueBytes = 256;

    // Whether the rules read `key` of an object of interface `type`: the only keys worth keeping.
    static bool keepsKey(std::string_view type, std::string_view key);

private:
    struct Node {
        Properties properties;
        bool source = false; // else a node that may take video in
    };
    struct Link {
        std::uint32_t output;
        std::uint32_t input;
        bool failed = false;
    };

    const Properties* clientOf(const Node& node) const;
    ScreenCast cast(const Node& source, const Node& input, const ProcessCheck& check) const;

    std::map<std::uint32_t, Node> nodes_;
    std::map<std::uint32_t, Properties> clients_;
    std::map<std::uint32_t, Link> links_;
};

} // namespace framewell
