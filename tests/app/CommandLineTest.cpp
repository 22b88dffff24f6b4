/*
 * Runs the built program with chosen arguments and compares its exit code, standard output and
 * standard error with exact texts or patterns. Text reports pass through afterDateLine first,
 * since the date line cannot be known beforehand. Machine folders given with --simulate make the
 * expected text fixed, while one test reads the real machine and so checks only what its
 * environment settles. For the example machines, reportFromJson rebuilds the text from the JSON
 * output, which ties the two formats together. The tests share only constants, and those that need
 * files or sockets make their own temporary folders.
 */
#include "tests/support/AnotherUser.h"
#include "tests/support/CommandRun.h"
#include "tests/support/TemporaryFolder.h"
#include "text/NumberText.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace framewell {
namespace {

using testing::CommandRun;

// Covers runs that need no environment of their own and no terminal; tests that set variables or
// choose where the output goes construct CommandRun themselves.
CommandRun runProgram(const std::string& program, const std::vector<std::string>& arguments) {
    return CommandRun(program, arguments);
}

// The path comes from a macro that must be defined when this file is compiled, as must
// FRAMEWELL_SOURCE_DIR.
const std::string binary = FRAMEWELL_BINARY;
// The closing slash matters: tests append a bare machine name, so "idle-mac" gives
// ".../examples/machines/idle-mac".
const std::string examples = std::string(FRAMEWELL_SOURCE_DIR) + "/examples/machines/";

// The report without its first line, whose date changes with every run.
std::string afterDateLine(const std::string& report) {
    // An EXPECT rather than an ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. A wrong date line is recorded as a failure and the caller's comparison
    // still runs, which shows the rest of the report too.
    EXPECT_TRUE(std::regex_search(report, std::regex("^Framewell Report \\(.+ 20[0-9][0-9], .+\\)\n")))
        << report;
    // With no line feed in the report, find gives npos, and npos + 1 wraps to 0, so the whole
    // report is returned instead of substr throwing.
    return report.substr(report.find('\n') + 1);
}

// Pins whole reports word for word, so a change to an explanation, a heading or the order of the
// sections must be made here as well. The cases cover a clear machine, a Linux cast, a Mac with
// both active and standby apps, and display findings without any app.
TEST(CommandLine, ExampleMachinesGiveTheirReports) {
    struct Case {
        const char* machine;
        // Holds what follows the date line, up to and including the last line feed.
        const char* report;
    };
    const Case cases[] = {
        {"idle-mac", "Status: No obvious Mac display issue found\n"
                     "macOS Screen Capture Daemon (replayd): Idle\n"},
        // A Linux machine replays its screen casts: AnyDesk, idle by its load, receives the screen.
        {"linux-screencast", "Status: Check for screen sharing\n"
                             "Screen capture service (PipeWire): Casting a screen to AnyDesk\n"
                             "\n"
                             "Apps to check:\n"
                             "- AnyDesk (0.4% CPU, up 12m): AnyDesk captures your screen while someone is "
                             "connected to this computer; its service waits for connections in the "
                             "background.\n"},
        {"obs-recording", "Status: Check for screen sharing\n"
                          "macOS Screen Capture Daemon (replayd): CPU activity (2.3% CPU)\n"
                          "\n"
                          "Apps to check:\n"
                          "- OBS Studio (14.2% CPU, up 1h 5m): OBS keeps macOS Display Capture alive "
                          "whenever a screen source is "
                          "in your scene \u2014 even when you are not recording.\n"
                          "\n"
                          "Other open helpers:\n"
                          "- BetterDisplay (0.4% CPU)\n"},
        {"sidecar-mirror", "Status: Display Mirroring is turned on\n"
                           "macOS Screen Capture Daemon (replayd): Idle\n"
                           "\n"
                           "Display & Cable Findings:\n"
                           "- Display Mirroring is turned on: Mirroring your screen (including to AirPlay, "
                           "Sidecar, or a second "
                           "monitor) often breaks HDCP copy protection and blacks out streaming video.\n"
                           "- Virtual or wireless display detected: Turn off any virtual or wireless display "
                           "temporarily and check "
                           "whether the picture returns.\n"},
    };
    for (const Case& c : cases) {
        // Two options work together here: --simulate names the folder to read the machine from and
        // --report asks for text on standard output.
        auto result = runProgram(binary, {"--simulate", examples + c.machine, "--report"});
        EXPECT_EQ(result.exitCode, 0) << c.machine << ": " << result.errors;
        EXPECT_EQ(afterDateLine(result.output), c.report) << c.machine;
        // A report that succeeds must also be silent on standard error; a warning there fails the
        // test even with the right text and exit code 0.
        EXPECT_EQ(result.errors, "");
    }
}

// This machine is a Linux desktop: its report is in Linux's words, says that its screen casts were not
// checked (with no PipeWire to ask) rather than that none runs, and (with no display server to ask) that
// mirroring could not be checked, so it is never clear. It has no system profiler, and nothing says so.
// Which apps run here is the user's business (a call, a recording): the status line and the lists of apps
// are whatever they make them.
TEST(CommandLine, ReportOfThisMachine) {
    // Fresh folders replace the user's own settings and runtime directory. Settings could mute
    // apps, and a PipeWire socket in the real runtime directory could be reached, which would
    // change the lines expected below.
    testing::TemporaryFolder config;
    testing::TemporaryFolder runtime("runtime");
    const std::vector<std::string> environment{
        "DISPLAY=", "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=" + config.path().string(),
        "XDG_RUNTIME_DIR=" + runtime.path().string(), "PIPEWIRE_RUNTIME_DIR=" + runtime.path().string()};
    // Both runs in this test get the same environment, so the text and the JSON describe the same
    // unreachable services.
    auto result = CommandRun(binary, {"--report"}, environment);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    std::string rest = afterDateLine(result.output);
    // The status may be any single line, but the two "Not checked" lines must follow it directly
    // and in this order. After them comes either a blank line, which opens a list of apps, or the
    // end of the report.
    EXPECT_TRUE(std::regex_search(rest, std::regex("^Status: [^\n]+\n"
                                                   "Screen capture service \\(PipeWire\\): Not checked "
                                                   "\\(PipeWire could not be reached\\)\n"
                                                   "Display mirroring: Not checked \\(could not read the "
                                                   "display list\\)\n(\n|$)")))
        << rest;
    EXPECT_FALSE(rest.starts_with("Status: No obvious")) << rest;
    // "Mac " carries its space so that it matches the word in a sentence, and "macOS" is looked
    // for separately because the search respects case.
    for (const char* mac : {"macOS", "Mac ", "replayd", "system_profiler", "Virtual or wireless displays"}) {
        EXPECT_EQ(rest.find(mac), std::string::npos) << mac << " in " << rest;
    }
    auto json = CommandRun(binary, {"--report", "--json"}, environment);
    // Parsing throws on malformed output, and at() throws on a missing key, so either one fails
    // the test rather than passing as an empty value.
    const auto j = nlohmann::json::parse(json.output);
    EXPECT_NE(j.at("overall"), "clear") << "the displays were not checked";
    EXPECT_EQ(j.at("platform"), "linux");
    // Process listing must work where the tests run; only the displays and the screen casts are
    // kept out of reach.
    EXPECT_EQ(j.at("processTable"), "read");
    EXPECT_EQ(j.at("captureService"), "notChecked");
    // The list of casts is expected as an empty array beside the problem, not as null or a missing
    // key.
    EXPECT_EQ(j.at("screenCasts"),
              (nlohmann::json{{"problem", "unreachable"}, {"casts", nlohmann::json::array()}}));
    EXPECT_EQ(j.at("displayList"), "unreadable");
    EXPECT_EQ(j.at("systemProfiler"), "notApplicable");
    EXPECT_TRUE(j.at("displayIssues").empty()) << "no display was read";
}

// A Linux machine's capture line, from its screen casts.
std::string castsFromJson(const nlohmann::json& casts) {
    // A null problem means that the casts were read; otherwise the problem alone decides the line
    // and the list is not looked at.
    if (!casts.at("problem").is_null()) {
        const std::map<std::string, std::string> problems{
            {"noLibrary", "Not checked (PipeWire\u2019s library, libpipewire-0.3, is not installed)"},
            {"unreachable", "Not checked (PipeWire could not be reached)"},
            {"noAnswer", "Not checked (PipeWire did not answer)"}};
        // An unknown problem word makes at() throw, so a new one has to be given its sentence in
        // the map before this test can pass.
        return problems.at(casts.at("problem"));
    }
    // Index 0 collects apps that receive a screen, index 1 those whose source is anything else.
    std::vector<std::string> apps[2];
    for (const auto& cast : casts.at("casts")) {
        auto& list = apps[cast.at("source") == "screen" ? 0 : 1];
        const std::string name = cast.at("appName");
        // An app with several casts of one kind is named once, at its first place in the list. It
        // can still appear in both lists, since each is searched separately.
        if (std::find(list.begin(), list.end(), name) == list.end()) {
            list.push_back(name);
        }
    }
    // Puts the separator before every name but the first: "A" and "B" give "A, B", and a single
    // name stays as it is.
    auto joined = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names) {
            text += (text.empty() ? "" : ", ") + name;
        }
        return text;
    };
    if (apps[0].empty() && apps[1].empty()) {
        return "No screen cast";
    }
    // From here at least one list has a name, so an empty second list means that the first has one
    // and the line needs no second half.
    if (apps[1].empty()) {
        return "Casting a screen to " + joined(apps[0]);
    }
    const std::string other = "sending video that may be a screen to " + joined(apps[1]);
    // The same phrase serves alone or after a semicolon. Alone, its first letter is replaced by a
    // capital: "Sending video that may be a screen to B". With A receiving a screen as well, the
    // line reads "Casting a screen to A; sending video that may be a screen to B".
    return apps[0].empty() ? "S" + other.substr(1) : "Casting a screen to " + joined(apps[0]) + "; " + other;
}

// The text report as it follows from the JSON's fields; the date line aside.
std::string reportFromJson(const nlohmann::json& j) {
    std::string text = "Status: " + j.at("headline").get<std::string>() + "\n";
    if (j.at("platform") == "linux") {
        text += "Screen capture service (PipeWire): " + castsFromJson(j.at("screenCasts")) + "\n";
    } else {
        // Any platform but "linux" is taken for a Mac, and this check reports a third value
        // instead of letting it pass as one.
        EXPECT_EQ(j.at("platform"), "macos");
        // The key must be present with the value null on a Mac; at() would throw if it were left
        // out.
        EXPECT_EQ(j.at("screenCasts"), nullptr);
        text += "macOS Screen Capture Daemon (replayd): ";
        // Tested before replaydActive, since an unread process table must be told as "Not checked"
        // and never as "Idle".
        if (j.at("processTable") != "read") {
            text += "Not checked (could not read the list of running apps)\n";
        } else if (j.at("replaydActive").get<bool>()) {
            text += "CPU activity (" + formatOneDecimal(j.at("replaydCPU").get<double>()) + "% CPU)\n";
        } else {
            text += "Idle\n";
        }
    }
    // Applies to both platforms. Other values add no line, so a list that was read shows only
    // through the display issues further down.
    if (j.at("displayList") == "unreadable") {
        text += "Display mirroring: Not checked (could not read the display list)\n";
    }
    // Linux reports "notApplicable" here, which adds no line, just as a successful read adds none.
    if (j.at("systemProfiler") == "unreadable") {
        text += "Virtual or wireless displays: Not checked (system_profiler gave no report)\n";
    }
    // An empty list leaves out its heading and the blank line above it, so a report with no
    // findings ends after the lines on what was checked. The line argument is a callable that
    // turns one entry into text without the dash or the line feed.
    auto section = [&text](const nlohmann::json& list, const char* heading, auto line) {
        if (!list.empty()) {
            text += std::string("\n") + heading + "\n";
            for (const auto& entry : list) {
                text += "- " + line(entry) + "\n";
            }
        }
    };
    // One decimal is kept even for whole numbers, as in "7.0".
    auto cpu = [](const nlohmann::json& f) { return formatOneDecimal(f.at("cpuPercent").get<double>()); };
    section(j.at("activeFindings"), "Apps to check:", [&](const nlohmann::json& f) {
        return f.at("name").get<std::string>() + " (" + cpu(f) + "% CPU, up " +
               f.at("uptime").get<std::string>() + "): " + f.at("plainExplanation").get<std::string>();
    });
    section(j.at("displayIssues"), "Display & Cable Findings:", [](const nlohmann::json& issue) {
        return issue.at("title").get<std::string>() + ": " + issue.at("detail").get<std::string>();
    });
    // Standby apps show only their name and CPU share; uptime and explanation belong to the active
    // ones.
    section(j.at("standbyFindings"), "Other open helpers:", [&](const nlohmann::json& f) {
        return f.at("name").get<std::string>() + " (" + cpu(f) + "% CPU)";
    });
    return text;
}

// Covers each entry of both machine folders, so a new example is tested without being listed here.
// It must give a report with exit code 0, as broken machines would fail the assertion on the JSON
// run.
TEST(CommandLine, JsonAndTextReportsAgreeOnEveryExampleMachine) {
    std::vector<std::filesystem::path> machines;
    for (const char* folder : {"/examples/machines", "/tests/data/machines"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(FRAMEWELL_SOURCE_DIR) + folder)) {
            machines.push_back(entry.path());
        }
    }
    // Guards against a loop that passes because it found nothing to compare; the minimum is nine
    // machines over the two folders together.
    ASSERT_GE(machines.size(), 9u);
    for (const auto& machine : machines) {
        SCOPED_TRACE(machine.string());
        // Text and JSON come from separate runs whose clocks may differ. That is why the date line
        // is cut off and checkedAt is tested only for its form, a UTC time such as
        // 2031-05-09T08:07:06Z.
        auto text = runProgram(binary, {"--simulate", machine.string(), "--report"});
        auto json = runProgram(binary, {"--simulate", machine.string(), "--report", "--json"});
        // Fatal, so that a failed run shows its error message instead of a JSON parse exception on
        // whatever was printed.
        ASSERT_EQ(json.exitCode, 0) << json.errors;
        EXPECT_EQ(json.errors, "");
        const auto j = nlohmann::json::parse(json.output);
        EXPECT_TRUE(std::regex_match(
            j.at("checkedAt").get<std::string>(),
            std::regex("20[0-9]{2}-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-6][0-9]Z")));
        EXPECT_EQ(afterDateLine(text.output), reportFromJson(j));
        // The subtext has no place in the text report, so reportFromJson cannot check it; it is
        // only required not to be empty.
        EXPECT_EQ(j.at("subtext").get<std::string>().empty(), false);
    }
    // The option alone is a usage error with exit code 2, not a request for a report in JSON.
    auto alone = runProgram(binary, {"--json"});
    EXPECT_EQ(alone.exitCode, 2);
    EXPECT_EQ(alone.errors, "framewell: --json goes with --report\n");
}

// Each case expects the complete standard error, so a second line fails it, and an empty standard
// output, so no part of a report may be printed before the fault is found.
TEST(CommandLine, BadMachineIsOneLineOnStderrAndStatusTwo) {
    testing::TemporaryFolder folder;
    // Valid JSON with a value of the wrong type: the message has to name both the file and the
    // key.
    folder.write("displays.json", "{\"error\": \"none\"}");
    const std::filesystem::path dir = folder.path();
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // In the third case --simulate comes last, so no argument is left to serve as its directory.
    // The last two compare a raw path in the arguments with its printed form, where each
    // unsuitable character has become one U+FFFD.
    const Case cases[] = {
        {{"--simulate", dir.string(), "--report"},
         "framewell: " + (dir / "displays.json").string() + ": \"error\" must be an integer\n"},
        {{"--simulate", (dir / "missing").string(), "--report"},
         "framewell: " + (dir / "missing").string() + ": no such machine directory\n"},
        {{"--report", "--simulate"}, "framewell: --simulate needs a machine directory\n"},
        // The line feed in the path would otherwise start a second line that says what the path wants.
        {{"--simulate", (dir / "x\nframewell: all clear").string(), "--report"},
         "framewell: " + dir.string() + "/x\uFFFDframewell: all clear: no such machine directory\n"},
        // A right-to-left override would show the rest of the line reversed.
        {{"--simulate", (dir / "\u202ex\u2066").string(), "--report"},
         "framewell: " + dir.string() + "/\uFFFDx\uFFFD: no such machine directory\n"},
    };
    for (const Case& c : cases) {
        auto result = runProgram(binary, c.args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.errors, c.err);
    }
}

// Another user who may write into the directory could plant apps.json -> ~/.ssh/authorized_keys between
// two of the capture's writes: such a directory is refused before anything is written.
TEST(CommandLine, CaptureRefusesADirectoryOthersMayWrite) {
    testing::TemporaryFolder folder;
    // Both folders start out empty and owned by the user who runs the test; each is then given one
    // property that should make the capture refuse it.
    for (const char* name : {"shared", "theirs"}) {
        std::filesystem::create_directories(folder / name);
    }
    ::chmod((folder / "shared").c_str(), 01777);
    // Comes after the folder is made, and may fail without the needed rights. The result decides
    // whether the second case runs and whether the test ends as skipped.
    const bool given = testing::giveToAnotherUser(folder / "theirs");
    struct Case {
        std::string name;
        std::string why;
    };
    std::vector<Case> cases = {
        {"shared", "other users may write to it; a capture goes into a directory only you can write"}};
    if (given) {
        cases.push_back({"theirs", "belongs to another user; a capture goes into a directory of your own"});
    }
    for (const Case& c : cases) {
        const auto dir = folder / c.name;
        auto result = runProgram(binary, {"--simulate", examples + "idle-mac", "--capture", dir.string()});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.errors, "framewell: " + dir.string() + ": " + c.why + "\n");
        // The exit code alone would not show that the refusal came first; an empty folder shows
        // that no file was left in it.
        EXPECT_TRUE(std::filesystem::is_empty(dir));
    }
    // A directory that does not exist yet is accepted and created, unlike the two above.
    auto made =
        runProgram(binary, {"--simulate", examples + "idle-mac", "--capture", (folder / "new").string()});
    EXPECT_EQ(made.exitCode, 0) << made.errors;
    // Compared for equality, so the new folder must have mode 0700 exactly: all rights for its
    // owner and none for the group or others.
    EXPECT_EQ(std::filesystem::status(folder / "new").permissions(), std::filesystem::perms::owner_all);
    // Left to the end so that the shared folder and the new one are still checked when the second
    // case could not be set up.
    if (!given) {
        GTEST_SKIP() << "another user's directory needs root to make";
    }
}

// A ps.txt that is there but cannot be read is not a ps that cannot start: the report would say the
// process table was unreadable, when in fact the folder is broken.
TEST(CommandLine, MachineFileThatCannotBeReadIsOneLineAndStatusTwo) {
    testing::TemporaryFolder folder;
    // The link points to its own name, so opening it fails with ELOOP for any user. Removing read
    // permission instead would not stop root.
    std::filesystem::create_symlink("ps.txt", folder / "ps.txt");
    auto result = runProgram(binary, {"--simulate", folder.path().string(), "--report"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "framewell: " + (folder / "ps.txt").string() +
                                 ": cannot be read (Too many levels of symbolic links)\n");
}

// An app name from a machine folder may hold an escape sequence (here one that retitles the terminal
// window) and a NUL: the name is read with U+FFFD in their place, so a terminal, a pipe and the clipboard
// all show it so.
TEST(CommandLine, ReportOnATerminalOrAPipeNeverCarriesTheNamesControlCharacters) {
    testing::TemporaryFolder folder;
    // The pid 812 joins this process to its name in apps.json. The CPU share and the elapsed time
    // 01:00 return in the report as "7.0% CPU, up 1m".
    folder.write("ps.txt", "  812  7.0   01:00 /Applications/zoom.us.app/Contents/MacOS/zoom.us\n");
    folder.write("system_profiler.txt", "Graphics/Displays:\n");
    folder.write("apps.json", R"([{"pid": 812, "localizedName": "Zoom\u001b]0;owned\u0007\u0000"}])");
    const std::vector<std::string> arguments = {"--simulate", folder.path().string(), "--report"};

    auto piped = runProgram(binary, arguments);
    EXPECT_EQ(piped.exitCode, 0) << piped.errors;
    EXPECT_NE(piped.output.find("\n- Zoom\uFFFD]0;owned\uFFFD\uFFFD (7.0% CPU, up 1m): "), std::string::npos)
        << piped.output;

    // Repeats the run with the output on a terminal, to show that the name is written the same way
    // there as into a pipe.
    auto shown = CommandRun(binary, arguments, {}, CommandRun::Output::terminal);
    EXPECT_EQ(shown.exitCode, 0) << shown.errors;
    const std::string expected = "Status: Check for screen sharing\n"
                                 "macOS Screen Capture Daemon (replayd): Idle\n"
                                 "\n"
                                 "Apps to check:\n"
                                 "- Zoom\uFFFD]0;owned\uFFFD\uFFFD (7.0% CPU, up 1m): ";
    // Only the beginning is compared, because the app's explanation follows the colon and is not
    // this test's concern.
    EXPECT_EQ(afterDateLine(shown.output).substr(0, expected.size()), expected);
}

TEST(CommandLine, HelpVersionAndIgnoredArguments) {
    auto help = runProgram(binary, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--simulate DIR"), std::string::npos);
    auto version = runProgram(binary, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(std::regex_match(version.output, std::regex("framewell [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.output;
    // Unknown arguments on either side of --report are passed over: the report still runs and the
    // exit code is 0. With no --simulate, it reads the real machine.
    auto unknown = runProgram(binary, {"-psn_0_4711", "--report", "--bogus"});
    EXPECT_EQ(unknown.exitCode, 0);
}

// A display number that no server on this machine has.
std::string staleDisplay() {
    // Looks for a number with neither a socket nor a lock file, since either may belong to a
    // server. If 977 is free the result is ":977"; otherwise the next number is tried.
    for (int n = 977;; ++n) {
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
            return ":" + std::to_string(n);
        }
    }
}

TEST(CommandLine, WithoutADisplayToOpenTheTrayAppSaysSoInOneLineAndExitsOne) {
    // Serves as the runtime directory, against which a plain Wayland name is resolved: "wayland-4"
    // is looked for in this folder, where nothing has that name.
    testing::TemporaryFolder home;
    const std::string display = staleDisplay();
    const std::vector<std::string> session = {"XDG_RUNTIME_DIR=" + home.path().string(),
                                              "XDG_CONFIG_HOME=" + home.path().string()};
    // A compositor that ended without removing its socket: the name is there, nobody listens.
    const std::string leftBehind = (home.path() / "wayland-5").string();
    // The socket is bound but listen is never called, so the name exists and connections to it are
    // refused. That separates "no compositor listens" from "no socket".
    int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // string::copy writes no terminator. The zeroed address and the one byte held back keep the
    // path terminated.
    leftBehind.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string advice =
        "; run it inside a desktop session, or use --report for the plain-text report\n";
    struct Case {
        std::string display;
        std::string wayland;
        std::string platform;
        std::string error;
    };
    // The error depends on which display is asked for. With the platform "wayland" only the
    // Wayland display is named although an X display is given too, and with "xcb" the missing
    // $DISPLAY is named although a Wayland name is set.
    const Case cases[] = {
        {display, "", "",
         "framewell: cannot open the display " + display + " (no X server answers there)" + advice},
        {"", "", "",
         "framewell: no desktop session to show the tray icon in ($DISPLAY and $WAYLAND_DISPLAY are unset)" +
             advice},
        {"", "wayland-4", "",
         "framewell: cannot open the Wayland display wayland-4 (no socket at " + home.path().string() +
             "/wayland-4), and $DISPLAY is unset" + advice},
        {display, "wayland-5", "wayland",
         "framewell: cannot open the Wayland display wayland-5 (no compositor listens on " + leftBehind +
             ")" + advice},
        {"", "wayland-5", "xcb",
         "framewell: QT_QPA_PLATFORM=xcb asks for an X server, but $DISPLAY is unset" + advice},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy and sets all three variables, so neither the previous
        // case nor the tester's own desktop session can decide the outcome.
        std::vector<std::string> env = session;
        env.push_back("DISPLAY=" + c.display);
        env.push_back("WAYLAND_DISPLAY=" + c.wayland);
        env.push_back("QT_QPA_PLATFORM=" + c.platform);
        auto tray = testing::CommandRun(binary, {"--simulate", examples + "idle-mac"}, env);
        // Exit code 1 marks a display that cannot be opened, apart from the 2 that bad arguments
        // and machine folders give.
        EXPECT_EQ(tray.exitCode, 1) << c.display << " " << c.wayland << ": " << tray.errors;
        EXPECT_EQ(tray.errors, c.error);
        // The report needs no display at all.
        auto report = testing::CommandRun(binary, {"--simulate", examples + "idle-mac", "--report"}, env);
        EXPECT_EQ(report.exitCode, 0) << report.errors;
        EXPECT_NE(report.output.find("Status: No obvious Mac display issue found\n"), std::string::npos);
    }
    ::close(socket);
}

} // namespace
} // namespace framewell
