// The PipeWire graph on arbitrary registry events: globals of every type with properties of the kept keys
// (values that are ids of other objects, media classes, roles, names of any bytes, cut as the connection
// cuts them), bound objects' info, failed links, removals, in any order and over a few ids, so that ids
// are reused across types. The casts it reads are each one line, name a process only by a positive pid,
// come in order, and never outnumber the links that led from a source into another node.
#include "Require.h"
#include "services/linux/pipewire/PipeWireGraph.h"
#include "text/UnicodeText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <set>
#include <span>
#include <string>
#include <tuple>

namespace {

using namespace framewell;
using fuzz::require;
using Properties = PipeWireGraph::Properties;

constexpr std::array<const char*, 4> types{"PipeWire:Interface:Node", "PipeWire:Interface:Client",
                                           "PipeWire:Interface:Link", "PipeWire:Interface:Port"};
constexpr std::array<const char*, 9> nodeKeys{"media.class", "media.role",       "media.name",
                                              "node.name",   "node.description", "client.id",
                                              "device.id",   "device.api",       "object.path"};
constexpr std::array<const char*, 6> clientKeys{
    "application.name", "application.process.id", "application.process.binary",
    "pipewire.sec.pid", "pipewire.access",        "pipewire.access.portal.app_id"};
constexpr std::array<const char*, 2> linkKeys{"link.output.node", "link.input.node"};
constexpr std::array<const char*, 6> classes{"Video/Source", "Stream/Output/Video", "Stream/Input/Video",
                                             "Video/Sink",   "Audio/Sink",          "Stream/Input/Video/x"};
constexpr std::array<const char*, 8> words{
    "Screen",      "Camera",           "portal",         "xdg-desktop-portal-wlr",
    "gnome-shell", "v4l2:/dev/video0", "v4l2_input.usb", "firefox"};

template <std::size_t N> const char* pick(FuzzedDataProvider& input, const std::array<const char*, N>& from) {
    return from[input.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

// Mostly what such a key holds (another object's id, a media class, a name the rules know), so that the
// graph gets built; else any bytes.
std::string value(FuzzedDataProvider& input, std::string_view key) {
    if (input.ConsumeIntegralInRange<int>(0, 3) == 0) {
        return input.ConsumeRandomLengthString(400);
    }
    if (key.ends_with(".id") || key.ends_with(".node") || key.ends_with(".pid")) {
        return std::to_string(input.ConsumeIntegralInRange<int>(0, 7));
    }
    return key == "media.class" ? pick(input, classes) : pick(input, words);
}

// Properties as the connection keeps them: the kept keys only, each value bounded. The keys a cast is
// made of (the class, the ends of a link, the client and its pid) are there more often than the others.
Properties properties(FuzzedDataProvider& input, std::string_view type) {
    const auto keys = [&]() -> std::span<const char* const> {
        if (type.ends_with(":Client")) {
            return clientKeys;
        }
        return type.ends_with(":Link") ? std::span<const char* const>(linkKeys) : nodeKeys;
    }();
    Properties kept;
    for (std::string_view key : keys) {
        const bool usual = key == "media.class" || key == "client.id" || key.starts_with("link.") ||
                           key == "application.name" || key == "pipewire.sec.pid";
        if (input.ConsumeIntegralInRange<int>(0, 3) < (usual ? 3 : 1) && PipeWireGraph::keepsKey(type, key)) {
            kept.insert_or_assign(std::string(key), PipeWireGraph::boundedValue(value(input, key)));
        }
    }
    return kept;
}

void checkCasts(const PipeWireGraph& graph, FuzzedDataProvider& input, std::size_t links) {
    const bool portalAnswer = input.ConsumeBool();
    const auto casts = graph.casts([&](std::int32_t pid, const std::string& binary) {
        require(pid > 0 && !binary.empty(), "a process is checked only by a pid and a program");
        return portalAnswer;
    });
    require(casts.size() <= links, "a cast is a link");
    for (std::size_t i = 0; i < casts.size(); ++i) {
        const ScreenCast& cast = casts[i];
        require(text::printable(cast.appName) == cast.appName &&
                    text::printable(cast.sourceName) == cast.sourceName,
                "names are one line");
        require(cast.appName.size() <= 3 * PipeWireGraph::maxValueBytes &&
                    cast.sourceName.size() <= 3 * PipeWireGraph::maxValueBytes,
                "names are bounded");
        require(!cast.pid || *cast.pid > 0, "a cast's process is a positive pid");
        if (i > 0) {
            const ScreenCast& before = casts[i - 1];
            require(std::tie(before.sourceName, before.appName, before.pid) <=
                        std::tie(cast.sourceName, cast.appName, cast.pid),
                    "casts come in order");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    PipeWireGraph graph;
    std::set<std::uint32_t> links; // ids the graph took as a link at some point, until removed
    while (input.remaining_bytes() > 0) {
        const auto id = input.ConsumeIntegralInRange<std::uint32_t>(0, 7);
        switch (input.ConsumeIntegralInRange<int>(0, 6)) {
        case 0: {
            const std::string_view type = pick(input, types);
            const PipeWireGraph::Wanted wanted = graph.added(id, type, properties(input, type));
            require(!wanted.bindThis || type.ends_with(":Node") || type.ends_with(":Link"),
                    "only nodes and links are bound for more");
            require(!wanted.bindClient || !type.ends_with(":Client"), "a client is not told to bind itself");
            if (wanted.bindThis && type.ends_with(":Link")) {
                links.insert(id);
            }
            break;
        }
        case 1:
            graph.nodeInfo(id, properties(input, types[0]));
            break;
        case 2:
            graph.clientInfo(id, properties(input, types[1]));
            break;
        case 3:
            graph.linkFailed(id, input.ConsumeBool());
            break;
        case 4:
            graph.removed(id);
            links.erase(id);
            break;
        case 5:
            graph.clear();
            links.clear();
            require(graph.casts({}).empty(), "a cleared graph casts nothing");
            break;
        default:
            checkCasts(graph, input, links.size());
        }
    }
    checkCasts(graph, input, links.size());
    for (std::uint32_t id = 0; id <= 7; ++id) {
        graph.removed(id);
    }
    require(graph.casts({}).empty(), "a graph whose objects all went casts nothing");
    return 0;
}
