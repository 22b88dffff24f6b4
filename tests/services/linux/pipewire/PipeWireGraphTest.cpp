/*
 * Feeds a PipeWireGraph hand-written registry events and checks what it makes of them, with no
 * PipeWire connection involved. Clients, nodes and links go in through added, whose answer says
 * which objects are to be bound for more detail; clientInfo, nodeInfo and linkFailed then stand
 * for what such a binding reports. The casts method turns the collected state into a list of
 * screen casts, and sourceKind, boundedValue and keepsKey are checked on their own as static
 * functions.
 */
#include "services/linux/pipewire/PipeWireGraph.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

using Properties = PipeWireGraph::Properties;
using Kind = PipeWireGraph::SourceKind;

constexpr const char* node = "PipeWire:Interface:Node";
constexpr const char* client = "PipeWire:Interface:Client";
constexpr const char* link = "PipeWire:Interface:Link";

TEST(PipeWireGraphTest, ToldAScreenFromACamera) {
    const Properties portalClient{{"application.name", "xdg-desktop-portal-wlr"}};
    const Properties obs{{"application.name", "OBS Studio"}};
    // A null offeredBy stands for a source whose client is not known. The node named "stream" says
    // nothing by itself and becomes a screen through its client's application.name alone.
    struct Case {
        Properties node;
        const Properties* offeredBy;
        Kind kind;
    };
    // Some cases hold clues for both kinds and so fix which one wins: a device.id outweighs a
    // media.role of "Screen", and a media.role of "Camera" outweighs a node.name that contains
    // "Screen".
    const Case cases[] = {
        {{{"media.role", "Screen"}}, nullptr, Kind::screen},
        {{{"media.name", "meta-screen-cast-src"}, {"node.name", "gnome-shell"}}, nullptr, Kind::screen},
        {{{"media.name", "kwin-screencast-org.kde.dolphin"}}, nullptr, Kind::screen},
        {{{"node.name", "xdph-streaming-4711"}}, nullptr, Kind::screen},
        {{{"node.name", "wlroots-remote-desktop"}}, nullptr, Kind::screen},
        {{{"node.name", "xdg-desktop-portal-wlr"}}, nullptr, Kind::screen},
        {{{"node.name", "stream"}}, &portalClient, Kind::screen},
        // A webcam is a Video/Source too.
        {{{"media.role", "Camera"}, {"node.name", "Screen recorder camera"}}, nullptr, Kind::camera},
        {{{"node.name", "v4l2_input.pci-0000_00_14.0-usb-0_6_1.0"}}, nullptr, Kind::camera},
        {{{"node.name", "libcamera_input._SB_.PCI0"}}, nullptr, Kind::camera},
        {{{"object.path", "v4l2:/dev/video0"}}, nullptr, Kind::camera},
        {{{"device.id", "41"}, {"media.role", "Screen"}}, nullptr, Kind::camera},
        {{{"device.api", "libcamera"}}, nullptr, Kind::camera},
        // Neither: said as such, not guessed.
        {{{"node.name", "OBS Virtual Camera"}}, &obs, Kind::unidentified},
        {{}, nullptr, Kind::unidentified},
    };
    for (const Case& c : cases) {
        // The failure label is the value of the node's first property; the test for empty keeps
        // begin() from being dereferenced on the node without properties.
        const std::string shown = c.node.empty() ? "{}" : c.node.begin()->second;
        EXPECT_EQ(PipeWireGraph::sourceKind(c.node, c.offeredBy), c.kind) << shown;
    }
}

// A compositor's source (client 30) and an app's input (client 40), linked.
class PipeWireGraphCastTest : public ::testing::Test {
protected:
    // The link comes last because added follows a link only between nodes it has already been told
    // of. Client 40 has a pid but no name yet, which the tests below rely on.
    void SetUp() override {
        graph.added(30, client, {{"application.name", "gnome-shell"}, {"pipewire.sec.pid", "1000"}});
        graph.added(40, client, {{"pipewire.sec.pid", "2000"}});
        graph.added(
            31, node,
            {{"media.class", "Stream/Output/Video"}, {"client.id", "30"}, {"node.name", "gnome-shell"}});
        graph.added(41, node, {{"media.class", "Stream/Input/Video"}, {"client.id", "40"}});
        graph.added(50, link, {{"link.output.node", "31"}, {"link.input.node", "41"}});
    }
    // With the default, a test without a portal client need not say whether a pid runs a given
    // program.
    std::vector<ScreenCast> casts(const PipeWireGraph::ProcessCheck& check = {}) const {
        return graph.casts(check);
    }

    PipeWireGraph graph;
};

TEST_F(PipeWireGraphCastTest, BindsWhatTheRegistryDoesNotTell) {
    PipeWireGraph fresh;
    // A client is not bound when it appears. Its id comes back as bindClient once one of its nodes
    // matters, as for nodes 2 and 3 below.
    EXPECT_FALSE(fresh.added(1, client, {}).bindThis);
    const auto source = fresh.added(2, node, {{"media.class", "Video/Source"}, {"client.id", "1"}});
    EXPECT_TRUE(source.bindThis);
    EXPECT_EQ(source.bindClient, 1u);
    const auto input = fresh.added(3, node, {{"media.class", "Stream/Input/Video"}, {"client.id", "1"}});
    EXPECT_FALSE(input.bindThis);
    EXPECT_EQ(input.bindClient, 1u);
    EXPECT_TRUE(fresh.added(4, link, {{"link.output.node", "2"}, {"link.input.node", "3"}}).bindThis);
    // A node of another class is heard from only once a source is linked to it: then its client too.
    EXPECT_FALSE(fresh.added(5, node, {{"media.class", "Audio/Sink"}, {"client.id", "8"}}).bindClient);
    // Client 8 was never added: its id comes from the client.id that node 5 was announced with, so
    // the graph has to keep that even for an audio sink.
    const auto linked = fresh.added(6, link, {{"link.output.node", "2"}, {"link.input.node", "5"}});
    EXPECT_TRUE(linked.bindThis);
    EXPECT_EQ(linked.bindClient, 8u);
    // Links that do not lead from a source into another node are not followed.
    fresh.added(9, node, {{"media.class", "Video/Source"}});
    // In turn: a link that runs from the input back to the source, one whose receiving end is
    // itself a source, and one to a node that was never announced.
    EXPECT_FALSE(fresh.added(7, link, {{"link.output.node", "3"}, {"link.input.node", "2"}}).bindThis);
    EXPECT_FALSE(fresh.added(10, link, {{"link.output.node", "2"}, {"link.input.node", "9"}}).bindThis);
    EXPECT_FALSE(fresh.added(11, link, {{"link.output.node", "2"}, {"link.input.node", "99"}}).bindThis);
}

TEST_F(PipeWireGraphCastTest, ACastNamesTheAppByWhatItsClientTellsLater) {
    // Announced before its client told its name: no name yet, and the kernel's pid.
    EXPECT_EQ(
        casts(),
        (std::vector<ScreenCast>{
            {.appName = "", .pid = 2000, .sourceName = "gnome-shell", .source = ScreenCastSource::screen}}));
    // This report does not repeat pipewire.sec.pid, yet the pid stays 2000 below: new properties
    // add to those from the registry. The line break in the name comes out as one U+FFFD, so a
    // name cannot span two lines.
    graph.clientInfo(40, {{"application.name", "Firefox\nforged line"}, {"application.process.id", "7"}});
    graph.nodeInfo(31, {{"media.name", "meta-screen-cast-src"}});
    const auto found = casts();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].appName, "Firefox\uFFFDforged line");
    // The client's own word on its pid does not overrule the kernel's.
    EXPECT_EQ(found[0].pid, 2000);
}

TEST_F(PipeWireGraphCastTest, APortalClientsPidIsItsOwnWordCheckedAgainstItsProgram) {
    graph.clientInfo(40, {{"pipewire.access", "portal"},
                          {"pipewire.access.portal.app_id", "org.mozilla.firefox"},
                          {"application.process.id", "2345"},
                          {"application.process.binary", "firefox"}});
    std::vector<std::pair<std::int32_t, std::string>> asked;
    // Makes a check that records each question and gives a fixed answer. The answer is captured by
    // value because the returned lambda outlives this call.
    auto runs = [&asked](bool answer) {
        return [&asked, answer](std::int32_t pid, const std::string& binary) {
            asked.emplace_back(pid, binary);
            return answer;
        };
    };
    auto found = casts(runs(true));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].pid, 2345) << "the kernel's pid is the portal's";
    EXPECT_EQ(found[0].appName, "org.mozilla.firefox");
    // Compared before the next casts call, which would append a second question to the same
    // vector.
    EXPECT_EQ(asked, (std::vector<std::pair<std::int32_t, std::string>>{{2345, "firefox"}}));
    // A pid of the app's own namespace, which names another process here, is no pid at all.
    EXPECT_EQ(casts(runs(false)).at(0).pid, std::nullopt);
}

TEST_F(PipeWireGraphCastTest, ACastEndsWithItsLinkOrEitherNodeAndAFailedLinkIsNone) {
    // Failure is a state of the link that can be taken back: the cast returns without the link
    // being added again.
    graph.linkFailed(50, true);
    EXPECT_TRUE(casts().empty());
    graph.linkFailed(50, false);
    EXPECT_EQ(casts().size(), 1u);
    // A second link between the same nodes is the same cast.
    graph.added(51, link, {{"link.output.node", "31"}, {"link.input.node", "41"}});
    EXPECT_EQ(casts().size(), 1u);
    // Link 51 still joins nodes 31 and 41, so the cast stays. Removing node 41 then ends it
    // although link 51 itself was never removed.
    graph.removed(50);
    EXPECT_EQ(casts().size(), 1u);
    graph.removed(41);
    EXPECT_TRUE(casts().empty());
}

TEST_F(PipeWireGraphCastTest, CamerasAreLeftOutAndCastsComeInOrder) {
    graph.added(32, node, {{"media.class", "Video/Source"}, {"media.role", "Camera"}});
    graph.added(42, node, {{"media.class", "Stream/Input/Video"}, {"client.id", "40"}});
    graph.added(52, link, {{"link.output.node", "32"}, {"link.input.node", "42"}});
    // Without a role or a telling name this source is unidentified, and it is still listed; only
    // the camera is dropped. Having no node.name, it is shown by its description.
    graph.added(33, node, {{"media.class", "Video/Source"}, {"node.description", "A screen"}});
    graph.added(53, link, {{"link.output.node", "33"}, {"link.input.node", "42"}});
    const auto found = casts();
    ASSERT_EQ(found.size(), 2u);
    // Both casts go to client 40, and the one added later comes first, so the order is not that of
    // arrival or of ids.
    EXPECT_EQ(found[0].sourceName, "A screen");
    EXPECT_EQ(found[0].source, ScreenCastSource::unidentified);
    EXPECT_EQ(found[1].sourceName, "gnome-shell");
    graph.clear();
    EXPECT_TRUE(casts().empty());
}

TEST(PipeWireGraphBoundsTest, ValuesAreCutBeforeAPartialCharacter) {
    const std::string ascii(300, 'a');
    EXPECT_EQ(PipeWireGraph::boundedValue(ascii).size(), PipeWireGraph::maxValueBytes);
    // "é" is two bytes: one starting at byte 255 would be cut in half.
    const std::string accented = std::string(255, 'a') + "\xC3\xA9" + "tail";
    // The whole character goes, and the tail after it: 255 bytes remain, although the first byte
    // of "é" would still have fitted.
    EXPECT_EQ(PipeWireGraph::boundedValue(accented), std::string(255, 'a'));
    // Whether a key is kept depends on the interface type as well as on the key: node.name is
    // refused for a port.
    EXPECT_TRUE(PipeWireGraph::keepsKey(client, "application.process.id"));
    EXPECT_FALSE(PipeWireGraph::keepsKey(client, "application.language"));
    EXPECT_FALSE(PipeWireGraph::keepsKey("PipeWire:Interface:Port", "node.name"));
}

} // namespace
} // namespace framewell
