// The popover on this machine's own services, on an X server of the test's own: the process table from
// /proc, the X11 workspace, real signals. The apps are real processes started here: a window that refuses
// to close, and programs with no window at all, this user's and another's. Each is matched by a catalog
// entry named for this test run alone, so that no other program on the machine shares its finding.
#include "PopoverFixture.h"
#include "services/linux/kernel/LinuxProcessInfo.h"
#include "services/linux/kernel/ProcProcessTable.h"
#include "services/linux/x11/X11Workspace.h"
#include "services/posix/HeadlessDesktop.h"
#include "services/posix/PosixChildProcesses.h"
#include "services/posix/PosixSignals.h"
#include "services/simulated/FixedUserCatalogFile.h"
#include "tests/desktop/DiesWithTest.h"
#include "tests/desktop/TestWindowProcess.h"
#include "tests/desktop/XServer.h"
#include "tests/support/AnotherUser.h"
#include "tests/support/WaitUntil.h"
#include "ui/widgets/DisclosureHeader.h"
#include "ui/widgets/StandbyGroup.h"
#include "ui/widgets/StandbyRow.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace framewell {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::ChildProcess;

class MachinePopover : public ::testing::Test {
protected:
    void SetUp() override {
        testing::qtApp();
        std::string whyNot;
        server_ = testing::XServer::startXvfb(whyNot);
        if (!server_) {
            GTEST_SKIP() << "no X server: " << whyNot;
        }
        // Where a reveal ends up without a file manager on the bus: xdg-open on the search path.
        fs::create_directories(h_.folder / "bin");
        std::ofstream(h_.folder / "bin" / "xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.opened\"\n";
        fs::permissions(h_.folder / "bin" / "xdg-open", fs::perms::owner_all);
    }
    void TearDown() override {
        view_.reset();
        for (auto& process : processes_) {
            process->stop();
        }
    }

    // The catalog entry of this run's app `word`: the finding's name, and what its program's path holds.
    static std::string nameOf(const std::string& word) { return word + std::to_string(::getpid()); }
    static std::string entry(const std::string& word) {
        std::string lower = nameOf(word);
        lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
        return R"({"displayName": ")" + nameOf(word) + R"(", "matchSubstrings": [")" + lower +
               R"("], "activeCpuThreshold": 10, "plainExplanation": "It records the screen.",)"
               R"( "fixHint": "Quit it."})";
    }
    // A copy of `program` in a folder named for the entry of `word`, readable by every user.
    fs::path copyFor(const std::string& word, const fs::path& program) {
        std::string folder = nameOf(word);
        folder[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(folder[0])));
        fs::path copy = shared_ / folder / program.filename();
        fs::create_directories(copy.parent_path());
        fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
        for (fs::path p = copy; p != h_.folder.path().parent_path(); p = p.parent_path()) {
            fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
        }
        return copy;
    }

    // The engine on this machine with the user's catalog of `entries`, and the popover on it.
    void showPopover(const std::vector<std::string>& entries) {
        std::string catalog = "[";
        for (const std::string& e : entries) {
            catalog += (catalog.size() > 1 ? ", " : "") + e;
        }
        catalog += "]";
        auto signals = std::make_shared<PosixSignals>();
        h_.machineServices = MachineServices{
            .platform = Platform::linuxDesktop,
            .childProcesses = std::make_shared<PosixChildProcesses>(),
            .processInfo = std::make_shared<LinuxProcessInfo>(),
            .workspace = std::make_shared<X11Workspace>(
                signals, DesktopEntryIndex::Locations{.applicationDirs = {}, .messagesLocale = "C"},
                FileManagerReveal("", (h_.folder / "bin").string()), server_->display()),
            .displays = std::make_shared<HeadlessDisplays>(),
            .signals = signals,
            .userCatalog = std::make_shared<FixedUserCatalogFile>(
                "watchers.json", UserCatalogFile::Contents{.state = UserCatalogFile::Contents::State::read,
                                                           .bytes = catalog,
                                                           .problem = {},
                                                           .version = {}}),
            .processTable = std::make_shared<ProcProcessTable>(),
        };
        h_.create();
        view_ = std::make_unique<PopoverView>(h_.engine, h_.mainQueue);
        view_->onQuitApplication = [] {};
        view_->show();
        h_.settle();
    }
    // The scan the engine asks for a second after a quit.
    void aSecondLater() {
        h_.mainQueue->advance(FramewellEngine::refreshAfterQuitSeconds);
        h_.settle();
    }
    const CulpritFinding* finding(const std::string& word) const { return h_.finding(nameOf(word)); }
    void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisibleTo(view_.get()));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    std::unique_ptr<testing::XServer> server_;
    testing::EngineHarness h_;
    fs::path shared_ = h_.folder / "programs";
    std::vector<std::unique_ptr<ChildProcess>> processes_;
    std::unique_ptr<PopoverView> view_;
};

// A windowed app in "Other open helpers" that ignores the request to close: its row quits as a card does.
TEST_F(MachinePopover, AHelperThatRefusesToCloseIsOfferedTheForcedQuitInItsRow) {
    std::string whyNot;
    fs::path program = copyFor("Vidrec", testing::TestWindowProcess::program());
    auto window = testing::TestWindowProcess::start(
        *server_, {"--class", nameOf("Vidrec"), "--ignore-delete"}, whyNot, program.string());
    ASSERT_TRUE(window) << whyNot;
    showPopover({entry("Vidrec")});
    const CulpritFinding* found = finding("Vidrec");
    ASSERT_NE(found, nullptr) << "the scan does not see the window's process";
    ASSERT_EQ(found->severity, WatchSeverity::clear) << "an idle app: a row, not a card";
    const std::string id = found->id;
    StandbyGroup* group = view_->standbyGroup();
    ASSERT_NE(group, nullptr);
    click(group->header());
    ActionButton* quit = group->row(id)->quitButton();

    click(quit);
    EXPECT_EQ(window->readLine(5s), "refused") << "the window was asked to close";
    EXPECT_EQ(quit->text(), "Quitting\u2026");
    aSecondLater();
    ASSERT_NE(group->row(id), nullptr);
    EXPECT_EQ(quit->text(), "Force Quit");

    click(quit);
    EXPECT_EQ(window->waitForExit(5s), 128 + SIGKILL);
    aSecondLater();
    EXPECT_EQ(h_.engine->snapshot().processTable, ProcessTableState::read);
    EXPECT_EQ(finding("Vidrec"), nullptr);
}

// Programs with no window (a recorder started from a terminal): this user's gets Show in Folder and the
// two-step quit by signal; another user's, which this user could not signal, gets neither.
TEST_F(MachinePopover, AWindowlessProgramOfTheUsersOwnIsShownInItsFolderAndQuitBySignal) {
    // A busy recorder that ignores SIGTERM: the shell sets it ignored, and the program it becomes keeps it.
    fs::path busy = copyFor("Busyrec", "/usr/bin/yes");
    processes_.push_back(ChildProcess::start("/bin/sh", {"-c", "trap '' TERM; exec \"$0\"", busy.string()},
                                             testing::diesWithTest({})));
    ChildProcess& recorder = *processes_.back();
    std::optional<pid_t> others;
    if (::geteuid() == 0) {
        fs::path idle = copyFor("Otherrec", "/bin/sleep");
        // (Not tied to the test: a change of user drops the parent-death signal. It ends by itself.)
        processes_.push_back(ChildProcess::start(
            idle.string(), {"30"},
            {.execThrough = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"}}));
        others = processes_.back()->pid();
    }
    std::vector<std::string> entries{entry("Busyrec"), entry("Otherrec")};
    // The shell has become the recorder before the scan looks.
    const fs::path exe = "/proc/" + std::to_string(recorder.pid()) + "/exe";
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            std::error_code error;
            return fs::read_symlink(exe, error) == busy;
        },
        5s));
    showPopover(entries);

    ASSERT_NE(finding("Busyrec"), nullptr);
    const CulpritFinding found = *finding("Busyrec");
    ASSERT_EQ(found.severity, WatchSeverity::watch) << "a busy recorder: a card";
    EXPECT_TRUE(found.canQuit);
    EXPECT_EQ(found.appURL, FileUrl::fromPath(busy.string()));
    FindingCard* card = view_->findingCard(found.id);
    ASSERT_NE(card, nullptr);
    click(card->revealButton());
    EXPECT_EQ(card->revealButton()->text(), "Show in Folder");
    const fs::path opened = h_.folder / "bin" / "xdg-open.opened";
    EXPECT_TRUE(testing::waitUntil([&] { return fs::exists(opened); }, 5s)) << "no reveal";
    EXPECT_EQ(testing::TemporaryFolder::read(opened), busy.parent_path().string());

    click(card->quitButton());
    EXPECT_EQ(card->quitButton()->text().toStdString(), "Quitting " + nameOf("Busyrec") + "\u2026");
    aSecondLater();
    ASSERT_EQ(view_->findingCard(found.id), card) << "SIGTERM is ignored: the recorder runs on";
    EXPECT_EQ(card->quitButton()->text().toStdString(), "Force Quit " + nameOf("Busyrec"));
    click(card->quitButton());
    EXPECT_EQ(recorder.waitForExit(5s), 128 + SIGKILL);
    aSecondLater();
    EXPECT_EQ(view_->findingCard(found.id), nullptr);

    if (!others) {
        GTEST_SKIP() << "not root: no process of another user to look at";
    }
    const CulpritFinding* theirs = finding("Otherrec");
    ASSERT_NE(theirs, nullptr) << "another user's process is seen";
    EXPECT_FALSE(theirs->canQuit);
    EXPECT_EQ(theirs->appURL, std::nullopt);
}

} // namespace
} // namespace framewell
