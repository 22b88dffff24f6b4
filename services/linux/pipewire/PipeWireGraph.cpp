#include "PipeWireGraph.h"

#include "text/UnicodeText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>
#include <tuple>

namespace framewell {

namespace {

using Properties = PipeWireGraph::Properties;

constexpr std::string_view videoSourceClass = "Video/Source";
constexpr std::string_view videoOutputStreamClass = "Stream/Output/Video";

// These lists must cover each key the rules below read: keepsKey answers no for a key that is
// missing here, even if a rule looks it up.
constexpr std::array<std::string_view, 9> nodeKeys{
    "media.class", "media.role", "media.name", "node.name",   "node.description",
    "client.id",   "device.id",  "device.api", "object.path",
};
constexpr std::array<std::string_view, 6> clientKeys{
    "application.name", "application.process.id", "application.process.binary",
    "pipewire.sec.pid", "pipewire.access",        "pipewire.access.portal.app_id",
};
constexpr std::array<std::string_view, 2> linkKeys{"link.output.node", "link.input.node"};

// Lower-cased fragments of the names that compositors and screen-cast portals give their streams and
// themselves; see the class comment.
constexpr std::array<std::string_view, 9> screenNameFragments{
    "screen-cast",    "screencast",  "xdg-desktop-portal", "xdpw",      "xdph",
    "remote-desktop", "gnome-shell", "kwin_wayland",       "gamescope",
};

// A missing key and an empty value look the same to callers. The view points into the map's own
// string, so it must not outlive that entry or a change to it.
std::string_view value(const Properties& properties, std::string_view key) {
    auto it = properties.find(key);
    return it == properties.end() ? std::string_view{} : std::string_view(it->second);
}

bool has(const Properties& properties, std::string_view key) {
    return !value(properties, key).empty();
}

// The whole text must be a number that fits: "42" gives 42, while "42x", "-1" and an empty text
// give nothing.
std::optional<std::uint32_t> id(std::string_view text) {
    std::uint32_t parsed = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    return error == std::errc{} && end == text.data() + text.size() && !text.empty() ? std::optional(parsed)
                                                                                     : std::nullopt;
}

// Zero and negative numbers parse but are refused, since neither names a single process; overflow
// and trailing characters are refused as in id.
std::optional<std::int32_t> pid(std::string_view text) {
    std::int32_t parsed = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    return error == std::errc{} && end == text.data() + text.size() && parsed > 0 ? std::optional(parsed)
                                                                                  : std::nullopt;
}

// A fragment may stand anywhere in the name, so "My-ScreenCast-2" is lowered and matches
// "screencast". Fragments must be written in lower case to match at all.
bool namedAsScreen(std::string_view name) {
    const std::string lower = text::lowercased(name);
    return std::any_of(
        screenNameFragments.begin(), screenNameFragments.end(),
        [&lower](std::string_view fragment) { return lower.find(fragment) != std::string::npos; });
}

// One mark is enough, and device.id and device.api count whatever their value, as long as it is
// not empty.
bool isCameraNode(const Properties& node) {
    const std::string_view name = value(node, "node.name");
    const std::string_view path = value(node, "object.path");
    return value(node, "media.role") == "Camera" || has(node, "device.id") || has(node, "device.api") ||
           name.starts_with("v4l2_input") || name.starts_with("libcamera_input") ||
           path.starts_with("v4l2:") || path.starts_with("libcamera:");
}

// The name a source is shown by: what its offerer describes it as, else its stream's or node's name.
std::string sourceName(const Properties& node) {
    // The first key whose text outsideName accepts wins; an absent key reaches it as empty text.
    for (std::string_view key : {"node.description", "media.name", "node.name"}) {
        if (auto name = text::outsideName(value(node, key))) {
            return *name;
        }
    }
    return {};
}

} // namespace

PipeWireGraph::SourceKind PipeWireGraph::sourceKind(const Properties& node,
                                                    const Properties* offeringClient) {
    // Camera marks are tested before names, so a node with a device.id stays a camera even if its
    // name contains a screen fragment.
    if (isCameraNode(node)) {
        return SourceKind::camera;
    }
    if (value(node, "media.role") == "Screen" || namedAsScreen(value(node, "node.name")) ||
        namedAsScreen(value(node, "media.name")) ||
        (offeringClient && namedAsScreen(value(*offeringClient, "application.name")))) {
        return SourceKind::screen;
    }
    return SourceKind::unidentified;
}

PipeWireGraph::Wanted PipeWireGraph::added(std::uint32_t objectId, std::string_view type,
                                           const Properties& properties) {
    // Interface names as the registry spells them: "PipeWire:Interface:Node" and so on.
    if (type.ends_with(":Client")) {
        clients_.insert_or_assign(objectId, properties);
        return {};
    }
    if (type.ends_with(":Node")) {
        // Every node is kept, whatever class it gives itself: a client names its own, and a link to a
        // node of any class (a "Video/Sink" linked by hand, a "Stream/Input/Video/x") carries the video.
        const std::string_view mediaClass = value(properties, "media.class");
        const bool source = mediaClass == videoSourceClass || mediaClass == videoOutputStreamClass;
        nodes_.insert_or_assign(objectId, Node{.properties = properties, .source = source});
        // A video node's client is heard from at once, so that a cast it takes is named as soon as it is
        // linked; any other node's only when a link from a source reaches it.
        const bool video = mediaClass.find("Video") != std::string_view::npos;
        return Wanted{.bindThis = source,
                      .bindClient = video ? id(value(properties, "client.id")) : std::nullopt};
    }
    if (type.ends_with(":Link")) {
        // A node is announced before the links that reach it, so a link between two nodes finds both here.
        auto output = id(value(properties, "link.output.node"));
        auto input = id(value(properties, "link.input.node"));
        auto from = output ? nodes_.find(*output) : nodes_.end();
        auto to = input ? nodes_.find(*input) : nodes_.end();
        if (from == nodes_.end() || to == nodes_.end() || !from->second.source || to->second.source) {
            return {};
        }
        links_.insert_or_assign(objectId, Link{.output = *output, .input = *input, .failed = false});
        return Wanted{.bindThis = true, .bindClient = id(value(to->second.properties, "client.id"))};
    }
    return {};
}

// Info for a node that added did not keep is ignored. Keys absent from the update keep their
// earlier values.
void PipeWireGraph::nodeInfo(std::uint32_t objectId, const Properties& properties) {
    if (auto it = nodes_.find(objectId); it != nodes_.end()) {
        for (const auto& [key, text] : properties) {
            it->second.properties.insert_or_assign(key, text);
        }
    }
}

void PipeWireGraph::clientInfo(std::uint32_t objectId, const Properties& properties) {
    // Unlike nodeInfo, this creates the entry when the id is unknown, so a client's info is kept
    // even without an earlier announcement.
    Properties& client = clients_[objectId];
    for (const auto& [key, text] : properties) {
        client.insert_or_assign(key, text);
    }
}

// The flag works both ways: a link that recovers counts again at the next call to casts, without
// being announced anew.
void PipeWireGraph::linkFailed(std::uint32_t objectId, bool failed) {
    if (auto it = links_.find(objectId); it != links_.end()) {
        it->second.failed = failed;
    }
}

void PipeWireGraph::removed(std::uint32_t objectId) {
    // One id space for every kind of global.
    nodes_.erase(objectId);
    clients_.erase(objectId);
    links_.erase(objectId);
}

void PipeWireGraph::clear() {
    nodes_.clear();
    clients_.clear();
    links_.clear();
}

// Null when client.id is missing, unreadable or names no stored client. The pointer leads into
// clients_ and holds only until that entry is removed.
const Properties* PipeWireGraph::clientOf(const Node& node) const {
    auto client = id(value(node.properties, "client.id"));
    auto it = client ? clients_.find(*client) : clients_.end();
    return it == clients_.end() ? nullptr : &it->second;
}

// The source's name and kind come from the source node and its client, the app's name and pid from
// the client of the receiving node.
ScreenCast PipeWireGraph::cast(const Node& source, const Node& input, const ProcessCheck& check) const {
    ScreenCast cast{.appName = {},
                    .pid = std::nullopt,
                    .sourceName = sourceName(source.properties),
                    .source = sourceKind(source.properties, clientOf(source)) == SourceKind::screen
                                  ? ScreenCastSource::screen
                                  : ScreenCastSource::unidentified};
    const Properties* client = clientOf(input);
    // The cast is still reported when the receiver's client is unknown, with an empty app name and
    // no pid.
    if (!client) {
        return cast;
    }
    const std::string_view access = value(*client, "pipewire.access");
    const std::string_view appId = value(*client, "pipewire.access.portal.app_id");
    for (std::string_view name :
         {value(*client, "application.name"), appId, value(*client, "application.process.binary")}) {
        if (auto shown = text::outsideName(name)) {
            cast.appName = *shown;
            break;
        }
    }
    // The kernel's pid of the connection is the app's own, unless a portal opened the connection for it:
    // then it is the portal's, and only the app's word is left, which must name a process that runs the
    // program it says (an app in a sandbox tells a pid of its own namespace).
    const bool openedByPortal = access == "portal" || access == "xdg-desktop-portal" || !appId.empty();
    // A missing or unreadable pipewire.sec.pid also falls through to the claimed pid. With sec.pid
    // "1200" and no portal the result is 1200; with access "portal", process.id "77" and binary
    // "player", the result is 77 only if check(77, "player") agrees.
    if (auto kernelPid = pid(value(*client, "pipewire.sec.pid")); kernelPid && !openedByPortal) {
        cast.pid = kernelPid;
    } else if (auto claimed = pid(value(*client, "application.process.id"))) {
        const std::string binary(value(*client, "application.process.binary"));
        // An empty std::function throws when called, so check is tested first; without one, a
        // claimed pid is never used.
        if (!binary.empty() && check && check(*claimed, binary)) {
            cast.pid = claimed;
        }
    }
    return cast;
}

std::vector<ScreenCast> PipeWireGraph::casts(const ProcessCheck& check) const {
    // A stream may take more than one link between the same two nodes: one cast.
    std::set<std::pair<std::uint32_t, std::uint32_t>> pairs;
    // Failed links are skipped one by one, so two nodes joined by a failed link and a working one
    // still make a cast.
    for (const auto& [linkId, link] : links_) {
        if (!link.failed) {
            pairs.emplace(link.output, link.input);
        }
    }
    std::vector<ScreenCast> found;
    for (const auto& pair : pairs) {
        auto source = nodes_.find(pair.first);
        auto input = nodes_.find(pair.second);
        // Removing a node leaves its links in place until they are removed themselves, so either
        // end may be gone. Cameras are sorted out here rather than in added, because later info
        // can change what a source is.
        if (source == nodes_.end() || input == nodes_.end() ||
            sourceKind(source->second.properties, clientOf(source->second)) == SourceKind::camera) {
            continue;
        }
        found.push_back(cast(source->second, input->second, check));
    }
    // The set yields pairs in order of node id, which says nothing to a reader. Among equal names,
    // a cast without a pid sorts before one with a pid.
    std::sort(found.begin(), found.end(), [](const ScreenCast& a, const ScreenCast& b) {
        return std::tie(a.sourceName, a.appName, a.pid) < std::tie(b.sourceName, b.appName, b.pid);
    });
    return found;
}

std::string PipeWireGraph::boundedValue(std::string_view text) {
    if (text.size() <= maxValueBytes) {
        return std::string(text);
    }
    // The text is longer than the bound here, so text[end] is readable. With 255 ASCII bytes and
    // then a two-byte character, byte 256 is a continuation byte, end steps back to 255, and the
    // whole character is left out.
    std::size_t end = maxValueBytes;
    // Back off over continuation bytes to the start of the character that the bound cuts.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return std::string(text.substr(0, end));
}

// Types are told apart by the same suffixes as in added; for any other type no key is kept.
bool PipeWireGraph::keepsKey(std::string_view type, std::string_view key) {
    auto among = [key](const auto& keys) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
    if (type.ends_with(":Node")) {
        return among(nodeKeys);
    }
    if (type.ends_with(":Client")) {
        return among(clientKeys);
    }
    return type.ends_with(":Link") && among(linkKeys);
}

} // namespace framewell
