/*
 * Runs the Wayland display list, clipboard, socket probe and activation token against a real sway,
 * and against sockets that are gone or silent. The clients get the compositor's socket as a path,
 * while sway commands and wl-paste go through the session object, so what one side does is checked
 * from the other. Where sway has to pass a change on, the test polls with a limit instead of
 * reading once. The mirror rule and the silent compositor need no sway and stay outside the
 * fixture.
 */
#include "services/linux/wayland/DataControlClipboard.h"
#include "services/linux/wayland/WaylandActivationToken.h"
#include "services/linux/wayland/WaylandOutputDisplays.h"
#include "services/linux/wayland/WaylandSocket.h"
#include "tests/desktop/SwaySession.h"
#include "tests/support/WaitUntil.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using Output = WaylandOutputDisplays::Output;

// Mirrored means that two rectangles of x, y, width and height share some area, not that they are
// equal. An output 1280 wide at 0 covers columns 0 to 1279, so a neighbour at 1280 just touches
// it, while one at 1279 shares a column and puts both in the set. In the third case C starts at
// 1920, where A ends, and stays out.
TEST(WaylandOutputDisplays, OutputsOverOnePartOfTheLayoutAreMirrored) {
    struct Case {
        std::vector<Output> outputs;
        std::set<std::string> mirrored;
    };
    const Case cases[] = {
        {{{"A", 0, 0, 1280, 720}, {"B", 1280, 0, 1024, 600}}, {}},
        {{{"A", 0, 0, 1280, 720}, {"B", 0, 0, 1280, 720}}, {"A", "B"}},
        {{{"A", 0, 0, 1920, 1080}, {"B", 0, 0, 1280, 720}, {"C", 1920, 0, 800, 600}}, {"A", "B"}},
        {{{"A", 0, 0, 1280, 720}, {"B", 1279, 0, 1280, 720}}, {"A", "B"}},
        {{{"A", 0, 0, 1280, 720}}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WaylandOutputDisplays::mirrored(c.outputs), c.mirrored);
    }
    EXPECT_NE(WaylandOutputDisplays::idOf("HEADLESS-1"), WaylandOutputDisplays::idOf("HEADLESS-2"));
}

// One sway for the whole suite: it takes a second or two to start.
class WaylandSession : public ::testing::Test {
protected:
    // gtest calls this before a fixture object exists, hence the statics. release() hands
    // ownership to the raw pointer that TearDownTestSuite deletes; a failed start leaves it null,
    // and SetUp then skips each test with the kept reason.
    static void SetUpTestSuite() {
        std::string whyNot;
        session_ = testing::SwaySession::start({.bar = false, .swayConfig = {}}, whyNot).release();
        whyNot_ = new std::string(whyNot);
    }
    static void TearDownTestSuite() {
        delete session_;
        session_ = nullptr;
        delete whyNot_;
    }
    void SetUp() override {
        if (!session_) {
            GTEST_SKIP() << "no Wayland session: " << *whyNot_;
        }
    }
    // This process as a client of the session: its socket by path, since the session's runtime folder is
    // not this process's.
    std::string socket() const {
        return (session_->runtimeDir() / session_->variables().at("WAYLAND_DISPLAY")).string();
    }
    static testing::SwaySession* session_;
    static std::string* whyNot_;
};
testing::SwaySession* WaylandSession::session_ = nullptr;
std::string* WaylandSession::whyNot_ = nullptr;

TEST_F(WaylandSession, TheDisplayListIsTheCompositorsOutputsAndFollowsItsChanges) {
    WaylandOutputDisplays displays(socket());
    ASSERT_TRUE(WaylandOutputDisplays::offeredAt(socket()));
    EXPECT_EQ(displays.outputs(), (std::vector<Output>{{"HEADLESS-1", 0, 0, 1280, 720}}));
    ActiveDisplayList one = displays.activeDisplayList(16);
    EXPECT_EQ(one.error, 0);
    EXPECT_EQ(one.ids, std::vector<DisplayId>{WaylandOutputDisplays::idOf("HEADLESS-1")});

    // Each step is one scan's view: the list, then whether each display is in a mirror set.
    auto mirrored = [&] {
        std::vector<bool> flags;
        for (DisplayId id : displays.activeDisplayList(16).ids) {
            flags.push_back(displays.isInMirrorSet(id));
        }
        return flags;
    };
    // HEADLESS-2 stays in the shared session after this test, so a test that may run later cannot
    // count on a single output.
    ASSERT_TRUE(session_->command("create_output"));
    ASSERT_TRUE(session_->command("output HEADLESS-2 resolution 1024x600 position 1280 0"));
    EXPECT_TRUE(testing::waitUntil([&] { return mirrored() == std::vector<bool>{false, false}; }, 5s));
    // Two outputs at one place with one size: the same picture on both.
    ASSERT_TRUE(session_->command("output HEADLESS-2 resolution 1280x720 position 0 0"));
    EXPECT_TRUE(testing::waitUntil([&] { return mirrored() == std::vector<bool>{true, true}; }, 5s));
    EXPECT_EQ(displays.outputs().back(), (Output{"HEADLESS-2", 0, 0, 1280, 720}));
    ASSERT_TRUE(session_->command("output HEADLESS-2 position 1280 0"));
    EXPECT_TRUE(testing::waitUntil([&] { return mirrored() == std::vector<bool>{false, false}; }, 5s));
}

TEST_F(WaylandSession, TheClipboardHoldsTheTextUntilReplacedAndEmptiesWhenItsOwnerGoes) {
    auto paste = [&] { return session_->run({"/usr/bin/wl-paste", "--no-newline"}); };
    {
        // The block ends the clipboard object's life before the last check, which needs the owner
        // gone.
        DataControlClipboard clipboard(socket());
        const std::string report = "Framewell Report (Dec 19, 2026, 2:53 AM)\nStatus: caf\u00e9 \u2014 ok\n";
        ASSERT_TRUE(clipboard.set(report));
        EXPECT_EQ(paste(), report);
        // More than a pipe holds: the reader gets all of it.
        const std::string large(300 * 1024, 'x');
        // 300 * 1024 is 307200 bytes against the 65536 a Linux pipe holds by default, so the text
        // cannot go out in one write. A failed paste counts as size 0 and fails the comparison
        // without throwing.
        ASSERT_TRUE(clipboard.set(large));
        EXPECT_EQ(paste().value_or("").size(), large.size());
        ASSERT_TRUE(clipboard.set(std::nullopt));
        EXPECT_EQ(paste(), std::nullopt);
        ASSERT_TRUE(clipboard.set(report));
        EXPECT_EQ(session_->run({"/usr/bin/wl-paste", "--list-types"}),
                  "text/plain;charset=utf-8\ntext/plain\nUTF8_STRING\nTEXT\nSTRING\n");
    }
    EXPECT_TRUE(testing::waitUntil([&] { return !paste(); }, 3s)) << "the clipboard outlived its owner";
}

TEST_F(WaylandSession, NothingAnswersOnADeadSocket) {
    // The probe's roundtrip, as a real compositor answers it; and no answer where it is not.
    EXPECT_EQ(WaylandSocket::probe(socket()), WaylandSocket::State::answers);
    EXPECT_EQ(WaylandSocket::probe(socket() + "-gone"), WaylandSocket::State::noSocket);
    // A missing compositor has to show as an error code, not as a valid list that happens to be
    // empty.
    WaylandOutputDisplays nowhere(socket() + "-gone");
    EXPECT_EQ(nowhere.activeDisplayList(16).error, WaylandOutputDisplays::noCompositorError);
    EXPECT_FALSE(nowhere.isInMirrorSet(WaylandOutputDisplays::idOf("HEADLESS-1")));
    DataControlClipboard clipboard(socket() + "-gone");
    EXPECT_FALSE(clipboard.set(std::string("x")));
}

TEST_F(WaylandSession, ALaunchWithoutATokenGetsOneOfItsOwn) {
    std::optional<std::string> token = WaylandActivationToken::request(FRAMEWELL_APP_ID, socket());
    ASSERT_TRUE(token);
    EXPECT_FALSE(token->empty());
    EXPECT_NE(WaylandActivationToken::request(FRAMEWELL_APP_ID, socket()), token) << "each request its own";
    EXPECT_EQ(WaylandActivationToken::request(FRAMEWELL_APP_ID, socket() + "-gone"), std::nullopt);
}

// A compositor that takes the connection and never answers (hung, or stopped in a debugger), or one
// stopped with its backlog full, holds a launch no longer than the request's patience.
TEST(WaylandActivationToken, ASilentCompositorGivesNoneInTime) {
    // With a backlog of 4 the connection succeeds and the wait is for a reply; with a full one the
    // connect itself finds no room. The 200ms patience must cover both.
    for (bool backlogFull : {false, true}) {
        const std::string path = ::testing::TempDir() + "silent-wayland-" + std::to_string(::getpid());
        ::unlink(path.c_str());
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(listener, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Strictly less leaves at least one byte of the zeroed address after the path, which
        // terminates it.
        ASSERT_LT(path.size(), sizeof address.sun_path);
        std::copy(path.begin(), path.end(), address.sun_path);
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener, backlogFull ? 0 : 4), 0);
        std::vector<int> waiting; // connections nobody accepts, until the backlog takes no more
        while (backlogFull) {
            // Non-blocking, since a blocking connect would wait for room in the backlog and hang
            // the test. On Linux a full backlog gives EAGAIN instead, which is the loop's way out.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            ASSERT_GE(fd, 0);
            waiting.push_back(fd);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ASSERT_EQ(errno, EAGAIN);
                break;
            }
        }

        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(WaylandActivationToken::request(FRAMEWELL_APP_ID, path, 200ms), std::nullopt)
            << backlogFull;
        const auto took = std::chrono::steady_clock::now() - start;
        // The lower bound shows that the request did wait instead of failing at once, the upper
        // one that it gave up.
        EXPECT_GE(took, 190ms) << backlogFull;
        EXPECT_LT(took, 1s) << backlogFull;
        for (int fd : waiting) {
            ::close(fd);
        }
        ::close(listener);
        ::unlink(path.c_str());
    }
}

} // namespace
} // namespace framewell
