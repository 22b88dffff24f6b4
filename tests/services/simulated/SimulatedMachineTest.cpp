/*
 * Checks the machine that is replayed from a directory of captured files. load reads ps.txt,
 * system_profiler.txt and the JSON files once and either returns a SimulatedMachine or throws an
 * error of one line that starts with the file's path; a file that is absent has a defined meaning,
 * one that is present but unreadable is an error, except for watchers.json. MachineCapture::write
 * is the other direction, and a round trip holds the two formats together. The last tests build
 * machines with fromFiles and follow how quits and signals change the processes, applications and
 * casts in memory.
 */
#include "services/simulated/SimulatedMachine.h"

#include "engine/ProcessTable.h"
#include "services/simulated/MachineCapture.h"
#include "tests/support/WithoutPrivileges.h"

#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace framewell {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh directory to fill and load. The process id and test name in its path
// keep test processes that run side by side apart, and SetUp clears whatever an interrupted run
// left under the same name.
class MachineDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("framewell-machine-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Replaces any earlier content. Binary mode keeps the bytes as given, which the tests with
    // line endings and NULs depend on.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    // Returns an empty string when the load succeeds; a failure's message names a path and so is
    // not empty. Exceptions of other types pass through and fail the test.
    std::string loadError() {
        try {
            SimulatedMachine::load(dir_);
        } catch (const MachineFileError& error) {
            return error.what();
        }
        return "";
    }
    fs::path dir_;
};

TEST_F(MachineDirectory, AnEmptyDirectoryIsAMachineWithoutTools) {
    auto machine = SimulatedMachine::load(dir_);
    // No value means the tool could not be started, which differs from a tool that ran and printed
    // nothing.
    EXPECT_EQ(machine->run("/bin/ps", psArguments), std::nullopt);
    EXPECT_EQ(machine->run("/usr/sbin/system_profiler", {"SPDisplaysDataType"}), std::nullopt);
    EXPECT_TRUE(machine->runningApplications().empty());
    // Without displays.json the machine has one plain display with id 1, not zero displays and not
    // an error.
    auto displays = machine->activeDisplayList(16);
    EXPECT_EQ(displays.error, 0);
    EXPECT_EQ(displays.ids, std::vector<DisplayId>{1});
    EXPECT_FALSE(machine->isInMirrorSet(1));
    EXPECT_EQ(machine->services().platform, Platform::mac) << "a machine that does not say is a Mac";
}

TEST_F(MachineDirectory, FilesAreReadAsTheyStand) {
    // The line has 27 characters, then come CR, LF, a NUL and a byte that is not valid UTF-8: 31
    // in all. sizeof counts the terminator as well, hence the minus one.
    static constexpr char bytes[] = "  1 0.0 00:01 /sbin/launchd\r\n\0\xff";
    write("ps.txt", std::string(bytes, sizeof bytes - 1));
    // The two entries cover three ways to say nothing: a null and a missing optional field both
    // read as no value, and a missing activationPolicy reads as regular. The %20 in the URL has to
    // come out as a space in the path.
    write("apps.json", R"([{"pid": 812, "localizedName": "OBS Studio", "bundleIdentifier": null,
        "bundleURL": "file:///Applications/OBS%20Studio.app/", "activationPolicy": "accessory"}, {"pid": 9}])");
    write("displays.json", R"({"error": 0, "displays": [{"id": 7, "inMirrorSet": true}, {"id": 8}]})");
    write("machine.json", R"({"ownPid": 4242, "platform": "linux"})");
    auto machine = SimulatedMachine::load(dir_);
    EXPECT_EQ(machine->services().platform, Platform::linuxDesktop);
    EXPECT_EQ(machine->run("/bin/ps", psArguments)->size(), 31u);
    auto apps = machine->runningApplications();
    ASSERT_EQ(apps.size(), 2u);
    EXPECT_EQ(apps[0].localizedName, "OBS Studio");
    EXPECT_EQ(apps[0].bundleIdentifier, std::nullopt);
    EXPECT_EQ(apps[0].bundleURL->path(), "/Applications/OBS Studio.app/");
    EXPECT_EQ(apps[0].activationPolicy, ActivationPolicy::accessory);
    EXPECT_EQ(apps[1].localizedName, std::nullopt);
    EXPECT_EQ(apps[1].activationPolicy, ActivationPolicy::regular);
    EXPECT_EQ(machine->activeDisplayList(16).ids, (std::vector<DisplayId>{7, 8}));
    // The argument is the largest number of ids wanted, so with two displays only the first comes
    // back.
    EXPECT_EQ(machine->activeDisplayList(1).ids, (std::vector<DisplayId>{7}));
    EXPECT_TRUE(machine->isInMirrorSet(7));
    EXPECT_FALSE(machine->isInMirrorSet(8));
    EXPECT_EQ(machine->ownPid(), 4242);
}

TEST_F(MachineDirectory, MalformedFilesGiveOneLineNamingTheFile) {
    struct Case {
        const char* file;
        const char* text;
        const char* reason;
    };
    // Entries are counted from 1 in the messages. In the first case the stray brace is the twelfth
    // character of the text, hence column 12. A pid of 4294967296 must be refused, not wrapped
    // round to 0, and an empty file is invalid JSON, unlike a missing one.
    const Case cases[] = {
        {"apps.json", "[{\"pid\": 1,}]", "invalid JSON: parse error at line 1, column 12"},
        {"apps.json", "{}", "expected an array of applications"},
        {"apps.json", "[{\"localizedName\": \"x\"}]", "application 1: \"pid\" is missing"},
        {"apps.json", "[{\"pid\": 1}, {\"pid\": \"2\"}]", "application 2: \"pid\" must be an integer"},
        {"apps.json", "[{\"pid\": 4294967296}]", "application 1: \"pid\" is out of range"},
        {"apps.json", "[{\"pid\": 1, \"activationPolicy\": \"dock\"}]", "\"activationPolicy\" must be"},
        {"apps.json", "[{\"pid\": 1, \"bundleURL\": \"/Applications/X.app\"}]",
         "\"bundleURL\" must be a file URL"},
        {"apps.json", "[{\"pid\": 1, \"localizedName\": \"\xff\"}]", "invalid JSON"},
        {"apps.json", "", "invalid JSON"},
        {"displays.json", "{\"displays\": [{\"id\": -1}]}", "display 1: \"id\" is out of range"},
        {"displays.json", "{\"displays\": {}}", "\"displays\" must be an array"},
        {"displays.json", "[]", "expected an object"},
        {"machine.json", "{\"ownPid\": 1.5}", "\"ownPid\" must be an integer"},
        {"machine.json", "{\"platform\": \"windows\"}", "\"platform\" must be \"macos\" or \"linux\""},
        {"machine.json", "{\"platform\": 1}", "\"platform\" must be a string or null"},
        {"screencasts.json", "[]", "expected an object"},
        {"screencasts.json", "{\"problem\": \"busy\"}",
         "\"problem\" must be \"noLibrary\", \"unreachable\" or"},
        {"screencasts.json", "{\"casts\": [{\"pid\": \"1\"}]}", "cast 1: \"pid\" must be an integer"},
        {"screencasts.json", "{\"casts\": [{\"source\": \"camera\"}]}", "cast 1: \"source\" must be"},
        {"screencasts.json", "{\"problem\": \"noAnswer\", \"casts\": [{}]}",
         "\"casts\" must be empty when there is a problem"},
    };
    for (const Case& c : cases) {
        // Starts over for each case, since a bad file left from the case before could be the one
        // the load reports.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        write(c.file, c.text);
        const std::string message = loadError();
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with the path.
        EXPECT_EQ(message.rfind((dir_ / c.file).string() + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// A Mac's capture daemon is in its process table; a Linux machine's casts are a file of their own, and
// without it the casts were not seen, which is never "none".
TEST_F(MachineDirectory, ScreenCastsAreALinuxMachinesAndAbsentMeansNotReached) {
    // The directory is still empty here, so this is a Mac, and it offers no cast service at all.
    EXPECT_EQ(SimulatedMachine::load(dir_)->services().screenCasts, nullptr);
    write("machine.json", R"({"platform": "linux"})");
    EXPECT_EQ(SimulatedMachine::load(dir_)->services().screenCasts->current(),
              (ScreenCastsReading{.problem = ScreenCastsProblem::unreachable, .casts = {}}));
    write("screencasts.json", R"({"casts": [{"appName": "OBS\u001b[2J Studio", "pid": 5}, {}]})");
    EXPECT_EQ(SimulatedMachine::load(dir_)->services().screenCasts->current(),
              (ScreenCastsReading{.problem = std::nullopt,
                                  .casts = {{.appName = "OBS\uFFFD[2J Studio",
                                             .pid = 5,
                                             .sourceName = "",
                                             .source = ScreenCastSource::screen},
                                            {.appName = "",
                                             .pid = std::nullopt,
                                             .sourceName = "",
                                             .source = ScreenCastSource::screen}}}));
}

TEST_F(MachineDirectory, MissingDirectoryAndUnreadableEntries) {
    fs::path missing = dir_ / "nope";
    try {
        SimulatedMachine::load(missing);
        FAIL();
    } catch (const MachineFileError& error) {
        EXPECT_EQ(std::string(error.what()), missing.string() + ": no such machine directory");
    }
    // A directory under the name of a known file is there but has no content to give, so it does
    // not count as absent.
    fs::create_directories(dir_ / "ps.txt");
    EXPECT_EQ(loadError(), (dir_ / "ps.txt").string() + ": not a regular file");
}

// A name that is there but gives no file is an error naming it, never a tool that cannot start (for
// ps.txt) or a file that is not there: a scan would then report what nobody looked at.
TEST_F(MachineDirectory, AnEntryThatIsThereButCannotBeReadIsAnError) {
    struct Case {
        const char* file;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    // The first link points to its own name and can never be resolved. The second points to
    // nothing, which a plain existence check would take for a missing file. Reading /dev/zero
    // would never end, so the file type has to be settled before any reading.
    const Case cases[] = {
        {"ps.txt", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
         "cannot be read (Too many levels of symbolic links)"},
        {"system_profiler.txt", [](const fs::path& p) { fs::create_symlink("gone.txt", p); },
         "a link to a file that does not exist"},
        {"apps.json", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file"},
        {"displays.json", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"}, // and the load does not wait for a writer
        {"machine.json", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(dir_ / c.file);
        EXPECT_EQ(loadError(), (dir_ / c.file).string() + ": " + c.reason);
    }
}

TEST_F(MachineDirectory, AFileBehindAFolderThatCannotBeEnteredIsAnError) {
    // An empty ps.txt is readable, so the error can only come from apps.json.
    write("ps.txt", "");
    fs::create_directories(dir_ / "locked");
    std::ofstream(dir_ / "locked" / "apps.json") << "[]";
    fs::create_symlink("locked/apps.json", dir_ / "apps.json");
    // Comes after the file and link are in place. Root ignores these permissions, which is why the
    // load below runs without privileges.
    fs::permissions(dir_ / "locked", fs::perms::none);
    auto message = testing::withoutPrivileges([&] { return loadError(); });
    // Has to come before the skip and the check: both can leave the test, and TearDown must still
    // be able to delete the folder's content.
    fs::permissions(dir_ / "locked", fs::perms::owner_all);
    if (!message) {
        GTEST_SKIP() << "cannot drop privileges to the user nobody here";
    }
    // The message names the entry in the machine directory, not the target behind the link.
    EXPECT_EQ(*message, (dir_ / "apps.json").string() + ": cannot be read (Permission denied)");
}

TEST_F(MachineDirectory, OversizedFilesAreRefusedWithoutBeingRead) {
    const fs::path ps = dir_ / "ps.txt";
    write("ps.txt", "");
    // The braces make the 8 a wide unsigned value; shifting a plain int by 30 would overflow. The
    // result is 8589934592 bytes.
    fs::resize_file(ps, std::uintmax_t{8} << 30); // sparse: 8 GiB that take no room on disk
    EXPECT_EQ(loadError(), ps.string() + ": larger than 64 MiB, more than a machine file holds");

    // Now exactly as large as allowed. The content is all NUL bytes, which is no error, as ps.txt
    // is not parsed while loading.
    fs::resize_file(ps, ChildProcesses::outputLimit);
    // The two brackets and jsonLimit - 2 spaces make exactly jsonLimit bytes of valid JSON, an
    // empty array. One space more, below, has to fail on size alone, since the text would still
    // parse.
    write("apps.json", "[" + std::string(MachineFormat::jsonLimit - 2, ' ') + "]");
    EXPECT_EQ(loadError(), "") << "exactly at the limits";
    write("apps.json", "[" + std::string(MachineFormat::jsonLimit - 1, ' ') + "]");
    EXPECT_EQ(loadError(),
              (dir_ / "apps.json").string() + ": larger than 4 MiB, more than a machine file holds");
}

// The user's own file copied with the machine: replayed as it is, and when it cannot be read, that is told
// the way the user's own file is (by the engine, which goes on without it), not an error of the machine.
TEST_F(MachineDirectory, WatchersJsonIsTheUsersFileAsItWasCaptured) {
    using State = UserCatalogFile::Contents::State;
    // Loads the machine afresh for each call, so every catalogue starts out unread. It reports a
    // change until its first read and none afterwards, which lets a caller that reads on change do
    // so exactly once.
    auto catalogOf = [&] {
        // Holds the catalogue by itself; the machine it came from is a temporary that is gone
        // after this line.
        const std::shared_ptr<UserCatalogFile> file = SimulatedMachine::load(dir_)->services().userCatalog;
        EXPECT_EQ(file->name(), (dir_ / "watchers.json").string());
        EXPECT_TRUE(file->changedSinceRead());
        UserCatalogFile::Contents contents = file->read();
        EXPECT_FALSE(file->changedSinceRead()) << "a machine directory is read once";
        return contents;
    };
    EXPECT_EQ(catalogOf().state, State::absent);
    write("watchers.json", "[not even JSON");
    // The bytes are handed on unparsed and the state is read: judging the JSON is left to whoever
    // uses the catalogue.
    EXPECT_EQ(catalogOf(),
              (UserCatalogFile::Contents{
                  .state = State::read, .bytes = "[not even JSON", .problem = {}, .version = {}}));

    struct Case {
        std::function<void(const fs::path&)> make;
        const char* problem;
    };
    // The load itself succeeds in all of these cases. The problem carries no path, unlike the
    // errors of the other files, because the name is available separately.
    const Case cases[] = {
        {[](const fs::path& p) { fs::create_directory(p); }, "not a regular file"},
        {[](const fs::path& p) { fs::create_symlink("gone.json", p); },
         "a link to a file that does not exist"},
        {[](const fs::path& p) {
             std::ofstream(p) << "";
             // One byte over the limit. The stream of the line before is a temporary and already
             // closed, so it cannot write after the resize.
             fs::resize_file(p, UserCatalogFile::maxSize + 1);
         },
         "larger than 4 MiB"},
    };
    for (const Case& c : cases) {
        // remove_all, because the entry of the case before may have been a directory.
        fs::remove_all(dir_ / "watchers.json");
        c.make(dir_ / "watchers.json");
        const UserCatalogFile::Contents contents = catalogOf();
        EXPECT_EQ(contents.state, State::unreadable);
        EXPECT_EQ(contents.bytes, "");
        EXPECT_EQ(contents.problem, c.problem) << "in the words of the user's own file on this machine";
    }
}

// What a capture writes, a load reads back: every field here is away from what its absence means, so a
// name or a field that the writer spells and the reader does not shows up as a difference.
TEST_F(MachineDirectory, ACaptureLoadsBackFieldForField) {
    using State = UserCatalogFile::Contents::State;
    MachineFiles files;
    files.psOutput = "  7 0.0 00:01 /Applications/X.app/Contents/MacOS/X\n";
    files.profilerOutput = "Graphics/Displays:\n";
    // The first application has every optional field set and refuses to quit, the second has none
    // of them and a policy other than the default regular, so both the written and the omitted
    // form of each field are read back.
    files.apps = {{.app = {.pid = 7,
                           .localizedName = "X",
                           .bundleIdentifier = "com.example.x",
                           .bundleURL = FileUrl::fromString("file:///Applications/X.app/"),
                           .activationPolicy = ActivationPolicy::accessory},
                   .refusesQuit = true},
                  {.app = {.pid = 8,
                           .localizedName = {},
                           .bundleIdentifier = {},
                           .bundleURL = {},
                           .activationPolicy = ActivationPolicy::prohibited},
                   .refusesQuit = false}};
    files.displays = {{.id = 3, .inMirrorSet = true}, {.id = 4, .inMirrorSet = false}};
    files.ownPid = 4242;
    files.platform = Platform::linuxDesktop;
    files.userCatalog = {.state = State::read, .bytes = "[]", .problem = {}, .version = {}};
    files.screenCasts = {.problem = std::nullopt,
                         .casts = {{.appName = "Zoom",
                                    .pid = 7,
                                    .sourceName = "xdg-desktop-portal-wlr",
                                    .source = ScreenCastSource::unidentified}}};
    MachineCapture::write(files, dir_ / "ok");

    auto machine = SimulatedMachine::load(dir_ / "ok");
    EXPECT_EQ(machine->run("/bin/ps", psArguments), files.psOutput);
    EXPECT_EQ(machine->run("/usr/sbin/system_profiler", {"SPDisplaysDataType"}), files.profilerOutput);
    EXPECT_EQ(machine->runningApplications(),
              (std::vector<RunningApplication>{files.apps[0].app, files.apps[1].app}));
    // refusesQuit is not part of RunningApplication, so the comparison above cannot show whether
    // it was kept. Asking the application to quit and finding it still there does.
    machine->terminate(files.apps[0].app);
    EXPECT_TRUE(machine->applicationWithPid(7)) << "still refuses a polite quit";
    EXPECT_EQ(machine->activeDisplayList(16).ids, (std::vector<DisplayId>{3, 4}));
    EXPECT_TRUE(machine->isInMirrorSet(3));
    EXPECT_FALSE(machine->isInMirrorSet(4));
    EXPECT_EQ(machine->ownPid(), 4242);
    EXPECT_EQ(machine->services().platform, Platform::linuxDesktop);
    EXPECT_EQ(machine->services().userCatalog->read().bytes, "[]");
    EXPECT_EQ(machine->services().screenCasts->current(), files.screenCasts);

    // The remaining fields keep their values and the capture goes to a directory of its own, so
    // the "ok" machine is not disturbed.
    files.displayError = 1001;
    files.displays.clear();
    // The casts have to be empty here, because the reader refuses a problem that comes together
    // with casts.
    files.screenCasts = {.problem = ScreenCastsProblem::noAnswer, .casts = {}};
    MachineCapture::write(files, dir_ / "failed");
    EXPECT_EQ(SimulatedMachine::load(dir_ / "failed")->activeDisplayList(16).error, 1001);
    EXPECT_EQ(SimulatedMachine::load(dir_ / "failed")->services().screenCasts->current(), files.screenCasts);

    // files still holds the cast problem from above, so it is the platform that decides whether
    // screencasts.json is written.
    files.platform = Platform::mac;
    MachineCapture::write(files, dir_ / "mac");
    EXPECT_FALSE(fs::exists(dir_ / "mac" / "screencasts.json")) << "a Mac has no cast service";
}

TEST(SimulatedQuits, ChangeTheMachineInMemoryOnly) {
    MachineFiles files;
    // The pids 10, 100 and 1000 begin with the same digits and are padded differently, which would
    // expose a removal that matched text where it should match the whole number.
    files.psOutput = "  10 1.0 00:01 /Applications/OBS.app/Contents/MacOS/OBS\n"
                     "  11 1.0 00:01 /Applications/Stubborn.app/x\n"
                     " 100 1.0 00:01 /usr/libexec/screensharingd\n"
                     "1000 1.0 00:01 /bin/other\n";
    files.apps = {{.app = {.pid = 10,
                           .localizedName = "OBS",
                           .bundleIdentifier = {},
                           .bundleURL = {},
                           .activationPolicy = ActivationPolicy::regular},
                   .refusesQuit = false},
                  {.app = {.pid = 11,
                           .localizedName = "Stubborn",
                           .bundleIdentifier = {},
                           .bundleURL = {},
                           .activationPolicy = ActivationPolicy::regular},
                   .refusesQuit = true}};
    files.platform = Platform::linuxDesktop;
    files.screenCasts = {
        .problem = std::nullopt,
        .casts = {{.appName = "OBS", .pid = 10, .sourceName = "", .source = ScreenCastSource::screen},
                  {.appName = "", .pid = {}, .sourceName = "", .source = ScreenCastSource::screen}}};
    auto machine = SimulatedMachine::fromFiles(files);
    // Runs ps again on each call, so it shows the process table as it is after the steps so far.
    // The output is dereferenced unchecked, which needs a machine that has psOutput.
    auto pids = [&] {
        std::vector<std::int32_t> out;
        for (const auto& row : parsePsOutput(*machine->run("/bin/ps", psArguments))) {
            out.push_back(row.pid);
        }
        return out;
    };

    // True means the request was delivered, not that the application ended; the process list below
    // still has pid 11.
    EXPECT_TRUE(machine->terminate(*machine->applicationWithPid(11)));
    EXPECT_EQ(pids(), (std::vector<std::int32_t>{10, 11, 100, 1000})) << "refuses a polite quit";
    // Forcing ignores refusesQuit, so this one does remove pid 11.
    EXPECT_TRUE(machine->forceTerminate(*machine->applicationWithPid(11)));
    EXPECT_TRUE(machine->terminate(*machine->applicationWithPid(10)));
    // A successful quit takes the application out of the list of applications as well as its row
    // out of ps.
    EXPECT_EQ(machine->applicationWithPid(10), std::nullopt);
    EXPECT_EQ(machine->current().casts.size(), 1u) << "the cast OBS received ended with it";
    EXPECT_TRUE(machine->send(100, SIGTERM));
    EXPECT_FALSE(machine->send(100, SIGKILL)) << "already gone";
    // Pid 10 left through terminate, and a signal finds it gone all the same: applications and
    // processes are kept in step.
    EXPECT_FALSE(machine->send(10, SIGTERM));
    EXPECT_EQ(pids(), (std::vector<std::int32_t>{1000})) << "pid 1000 is not touched by removing 100 or 10";
    // Two requests for pid 11, one quit for pid 10, two signals to 100 and one to 10 make six. The
    // two signals that found no process are counted too.
    EXPECT_EQ(machine->requests().size(), 6u);
}

// The simulated clock stands still at the capture, so a row's elapsed time stands for its start: the same
// pid and name with another elapsed time is another process.
TEST(SimulatedProcesses, AreKnownByPidNameAndStart) {
    MachineFiles files;
    // Same program and name in both rows; only the pid and the elapsed time differ, one minute
    // against two, so their start times must differ.
    files.psOutput = "10 1.0 01:00 /Applications/OBS.app/Contents/MacOS/OBS\n"
                     "11 1.0 02:00 /Applications/OBS.app/Contents/MacOS/OBS\n";
    auto machine = SimulatedMachine::fromFiles(files);
    const auto first = machine->startTime(10, "OBS");
    const auto second = machine->startTime(11, "OBS");
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(machine->isRunning(10, "OBS", *first));
    // The pid and name are right but the start belongs to the other process. This is how a pid
    // that was reused is told from the process first seen under it.
    EXPECT_FALSE(machine->isRunning(10, "OBS", *second));
    // The name is the last part of the command's path, and its case counts.
    EXPECT_FALSE(machine->startTime(10, "obs"));
    EXPECT_TRUE(machine->send(10, SIGKILL));
    // Once the process is killed there is no start to look up, and a start remembered from before
    // no longer matches anything.
    EXPECT_FALSE(machine->startTime(10, "OBS"));
    EXPECT_FALSE(machine->isRunning(10, "OBS", *first));
}

} // namespace
} // namespace framewell
