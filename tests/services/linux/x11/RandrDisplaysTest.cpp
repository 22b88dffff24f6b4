/*
 * Checks how RandrDisplays lists displays, finds mirror sets and counts changes, from a plain
 * table of CRTCs up to real X servers. Xvfb gives one display; Xorg with the dummy driver gives
 * two outputs, which xrandr rearranges from outside while one RandrDisplays object stays in use.
 * The fixture starts a server for each test and learns the output ids over a connection of its
 * own, so the expected ids do not come from the class under test. The steps within a test build on
 * each other's layout, so their order matters.
 */
#include "services/linux/x11/RandrDisplays.h"

#include "tests/desktop/XServer.h"
#include "tests/support/WaitUntil.h"

#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <xcb/randr.h>

namespace framewell {
namespace {

using testing::XServer;
using Crtc = RandrDisplays::ActiveCrtc;

// Outputs are mirrored when one CRTC drives them both or when the rectangles of their CRTCs
// overlap. A display 1920 wide at 0 ends before column 1920, so one starting there extends it; a
// 1280x1024 mode at 0,0 lies within 1920x1080 and mirrors it though the sizes differ.
TEST(RandrDisplays, MirrorSetsFromTheCrtcs) {
    struct Case {
        const char* what;
        std::vector<Crtc> crtcs;
        std::set<DisplayId> mirrored;
    };
    const Case cases[] = {
        {"one display", {{{0, 0, 1920, 1080}, {1}}}, {}},
        {"side by side, edges touching", {{{0, 0, 1920, 1080}, {1}}, {{1920, 0, 1280, 1024}, {2}}}, {}},
        {"stacked", {{{0, 0, 1920, 1080}, {1}}, {{0, 1080, 1920, 1080}, {2}}}, {}},
        {"same rectangle", {{{0, 0, 1920, 1080}, {1}}, {{0, 0, 1920, 1080}, {2}}}, {1, 2}},
        {"smaller mode at the same place", {{{0, 0, 1920, 1080}, {1}}, {{0, 0, 1280, 1024}, {2}}}, {1, 2}},
        {"one CRTC drives two outputs", {{{0, 0, 1920, 1080}, {1, 2}}}, {1, 2}},
        {"a mirrored pair beside an extended display",
         {{{0, 0, 1920, 1080}, {1}}, {{0, 0, 1920, 1080}, {2}}, {{1920, 0, 1920, 1080}, {3}}},
         {1, 2}},
        {"nothing active", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RandrDisplays::mirroredOutputs(c.crtcs), c.mirrored) << c.what;
    }
}

TEST(RandrDisplays, NoDisplayIsAFailedQuery) {
    RandrDisplays displays(":4093");
    auto list = displays.activeDisplayList(16);
    EXPECT_EQ(list.error, RandrDisplays::noDisplayError);
    EXPECT_TRUE(list.ids.empty());
    EXPECT_FALSE(displays.isInMirrorSet(1));
    EXPECT_EQ(displays.changesTold(), 0u) << "nothing to tell of";
}

TEST(RandrDisplays, XvfbShowsOneDisplayNotMirrored) {
    std::string whyNot;
    auto server = XServer::startXvfb(whyNot);
    if (!server) {
        GTEST_SKIP() << "no X server: " << whyNot;
    }
    RandrDisplays displays(server->display());
    auto list = displays.activeDisplayList(16);
    ASSERT_EQ(list.error, 0);
    ASSERT_EQ(list.ids.size(), 1u);
    EXPECT_NE(list.ids[0], 0u);
    EXPECT_FALSE(displays.isInMirrorSet(list.ids[0]));
    EXPECT_EQ(displays.activeDisplayList(0).ids, std::vector<DisplayId>{});

    // Nothing changed since: the list is given again without a request, so a scan at rest waits for no
    // answer (here from a server that could give none).
    ASSERT_EQ(::kill(server->pid(), SIGSTOP), 0);
    // Asked on another thread so that a call stuck on the stopped server runs out the 5 seconds
    // instead of hanging the test. launch::async matters: a deferred call would not start, and
    // wait_for would not report it ready.
    auto again = std::async(std::launch::async, [&displays] { return displays.activeDisplayList(16); });
    // Kept in a variable so that the server is resumed before the assertion: leaving the test with
    // the call still blocked would hang in the future's destructor, which waits for the thread.
    const bool answered = again.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    ::kill(server->pid(), SIGCONT);
    ASSERT_TRUE(answered) << "the unchanged list waited for the server";
    EXPECT_EQ(again.get().ids, list.ids);

    // A server that went away is told at the next call, never answered for from what was kept.
    server.reset();
    EXPECT_NE(displays.activeDisplayList(16).error, 0);
}

// Real outputs: Xorg with the dummy driver, switched with xrandr between the layouts a user would set up.
class RandrDummyOutputs : public ::testing::Test {
protected:
    // DUMMY1 gets its modes but is not switched on, so a test starts with DUMMY0 alone at
    // 1920x1080. xrandr refuses --mode for an output that lacks the mode, hence --addmode first.
    void SetUp() override {
        std::string whyNot;
        server_ = XServer::startXorgDummy(whyNot);
        if (!server_) {
            GTEST_SKIP() << "no Xorg with the dummy driver: " << whyNot;
        }
        ASSERT_TRUE(xrandr({"--output", "DUMMY0", "--mode", "1920x1080"}));
        ASSERT_TRUE(xrandr({"--addmode", "DUMMY1", "1920x1080"}));
        ASSERT_TRUE(xrandr({"--addmode", "DUMMY1", "1280x1024"}));
        outputIds_ = outputIdsByName();
        ASSERT_TRUE(outputIds_.contains("DUMMY0") && outputIds_.contains("DUMMY1"));
    }

    bool xrandr(const std::vector<std::string>& arguments) { return server_->run("xrandr", arguments); }

    // Asks for the screen resources, then for the info of each output in them, connected or not.
    // The output list lies inside the resources reply, which must therefore outlive the loop; the
    // names are not zero-terminated, so each is built from its length.
    std::map<std::string, DisplayId> outputIdsByName() const {
        std::map<std::string, DisplayId> ids;
        auto connection = XcbConnection::open(server_->display());
        xcb_connection_t* c = connection->get();
        XcbReply<xcb_randr_get_screen_resources_current_reply_t> resources(
            xcb_randr_get_screen_resources_current_reply(
                c, xcb_randr_get_screen_resources_current(c, connection->root()), nullptr));
        const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
        for (int i = 0; i < xcb_randr_get_screen_resources_current_outputs_length(resources.get()); ++i) {
            XcbReply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
                c, xcb_randr_get_output_info(c, outputs[i], resources->config_timestamp), nullptr));
            const char* name = reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get()));
            ids[std::string(name,
                            static_cast<std::size_t>(xcb_randr_get_output_info_name_length(info.get())))] =
                outputs[i];
        }
        return ids;
    }

    struct Seen {
        std::vector<DisplayId> ids;
        std::vector<bool> mirrored;
        bool operator==(const Seen&) const = default;
    };
    // Flag i belongs to id i, and the list is asked for before the flags. The error is checked
    // with EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    Seen seen(RandrDisplays& displays, std::uint32_t maxCount = 16) {
        auto list = displays.activeDisplayList(maxCount);
        EXPECT_EQ(list.error, 0);
        Seen s{.ids = list.ids, .mirrored = {}};
        for (DisplayId id : list.ids) {
            s.mirrored.push_back(displays.isInMirrorSet(id));
        }
        return s;
    }

    std::unique_ptr<XServer> server_;
    std::map<std::string, DisplayId> outputIds_;
};

TEST_F(RandrDummyOutputs, OneExtendedAndMirroredLayoutsThroughOneConnection) {
    const DisplayId first = outputIds_["DUMMY0"];
    const DisplayId second = outputIds_["DUMMY1"];
    // One object across the changes, as the scan thread keeps it: every layout must be read afresh.
    RandrDisplays displays(server_->display());
    EXPECT_EQ(seen(displays), (Seen{{first}, {false}}));

    ASSERT_TRUE(xrandr({"--output", "DUMMY1", "--mode", "1920x1080", "--right-of", "DUMMY0"}));
    EXPECT_EQ(seen(displays), (Seen{{first, second}, {false, false}}));
    EXPECT_EQ(seen(displays, 1), (Seen{{first}, {false}})) << "at most the maximum asked for";

    ASSERT_TRUE(xrandr({"--output", "DUMMY1", "--same-as", "DUMMY0"}));
    EXPECT_EQ(seen(displays), (Seen{{first, second}, {true, true}}));

    ASSERT_TRUE(xrandr({"--output", "DUMMY1", "--mode", "1280x1024", "--same-as", "DUMMY0"}));
    EXPECT_EQ(seen(displays), (Seen{{first, second}, {true, true}})) << "a clone with a smaller mode";

    ASSERT_TRUE(xrandr({"--output", "DUMMY1", "--off"}));
    EXPECT_EQ(seen(displays), (Seen{{first}, {false}}));
    // The output is missing from the list by now, so it is asked about directly; the step before
    // had it mirrored, and a flag kept from then would show here.
    EXPECT_FALSE(displays.isInMirrorSet(second)) << "an output that is off mirrors nothing";
}

TEST_F(RandrDummyOutputs, EveryChangeIsToldAndReadingTellsNothing) {
    RandrDisplays displays(server_->display());
    const std::uint64_t atStart = displays.changesTold();
    seen(displays);
    EXPECT_EQ(displays.changesTold(), atStart) << "reading the configuration is no change";

    // Each step starts from the layout the one before left and differs from it, so each must raise
    // the count.
    const std::vector<std::string> steps[] = {
        {"--output", "DUMMY1", "--mode", "1920x1080", "--right-of", "DUMMY0"},
        {"--output", "DUMMY1", "--same-as", "DUMMY0"},
        {"--output", "DUMMY1", "--mode", "1280x1024", "--same-as", "DUMMY0"},
        {"--output", "DUMMY1", "--off"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step[2] + " " + step.back());
        const std::uint64_t before = displays.changesTold();
        ASSERT_TRUE(xrandr(step));
        seen(displays); // the server sends its reports before the replies to a later request
        const std::uint64_t after = displays.changesTold();
        // One run of xrandr may bring several reports, so the test asks for a rise, not for a rise
        // of exactly one.
        EXPECT_GT(after, before) << "once the list shows the change, the count has moved";
        EXPECT_EQ(displays.changesTold(), after) << "and stays there while nothing changes";
    }

    // Nothing read in between, as between two scans: told at a later call, without any request of ours.
    const std::uint64_t before = displays.changesTold();
    // The last step left DUMMY1 off, so this switches it on again, now at the left.
    ASSERT_TRUE(xrandr({"--output", "DUMMY1", "--mode", "1920x1080", "--left-of", "DUMMY0"}));
    EXPECT_TRUE(testing::waitUntil([&] { return displays.changesTold() > before; }, std::chrono::seconds(5)));
}

} // namespace
} // namespace framewell
