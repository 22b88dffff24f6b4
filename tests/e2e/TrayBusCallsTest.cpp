// The tray's objects on the session bus (its StatusNotifierItem and dbusmenu), called by other clients
// of the bus with arguments of every wrong type: busctl and dbus-send, real clients that send whatever
// they are told to.
#include "tests/desktop/DiesWithTest.h"
#include "tests/desktop/PrivateBus.h"
#include "tests/support/CommandRun.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WaitUntil.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::CommandRun;
using ::testing::HasSubstr;

// Runs the program against a simulated machine on a session bus of its own, and questions it from
// outside with command-line bus clients. SetUp starts the bus, then the program, and waits until
// findTray has put the program's bus name in tray_ and rightCallsAnswer gets the expected replies.
// Both call and dbusSend address tray_, so neither is of use before that. The test then sends
// wrong calls, checks how each is refused, and uses rightCallsAnswer again to show that the tray
// still works.
class TrayBusCalls : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        // The shell is needed because command -v is a shell builtin, not a program that could be
        // started directly.
        if (CommandRun("/bin/sh", {"-c", "command -v busctl"}).exitCode != 0) {
            GTEST_SKIP() << "busctl is missing (Debian's systemd package)";
        }
        bus_ = testing::PrivateBus::start("", why);
        ASSERT_TRUE(bus_) << why;
        // The program gets this as its XDG_RUNTIME_DIR, which has to be accessible to its owner
        // alone; create_directories leaves the mode to the umask, so it is set explicitly
        // afterwards.
        std::filesystem::create_directories(home_ / "run");
        ::chmod((home_ / "run").c_str(), 0700);
        const std::string machine = std::string(FRAMEWELL_SOURCE_DIR) + "/tests/data/machines/watch-mac";
        // The empty display variables and the offscreen platform keep the program off the desktop
        // of whoever runs the tests. Output and errors share one file, which log() reads back for
        // the failure messages.
        app_ = ChildProcess::start(
            FRAMEWELL_BINARY, {"--simulate", machine},
            testing::diesWithTest(
                {.environment = {"DBUS_SESSION_BUS_ADDRESS=" + bus_->address(),
                                 "XDG_RUNTIME_DIR=" + (home_ / "run").string(),
                                 "XDG_CONFIG_HOME=" + home_.path().string(), "QT_QPA_PLATFORM=offscreen",
                                 "DISPLAY=", "WAYLAND_DISPLAY="},
                 .output = (home_ / "app.log").string(),
                 .errors = (home_ / "app.log").string()}),
            why);
        ASSERT_TRUE(app_) << why;
        // Ends early if the program dies, instead of using up the 20 s. The bus is searched only
        // while tray_ is still empty; once the name is known, each round only repeats the right
        // calls, since the connection can exist before its objects answer.
        testing::waitUntil(
            [&] { return !app_->running() || ((!tray_.empty() || findTray()) && rightCallsAnswer()); }, 20s);
        // The wait also ends on a dead program or a timeout, so its outcome is checked afresh
        // here. A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(app_->running() && !tray_.empty() && rightCallsAnswer())
            << "the tray never answered on the bus\n"
            << log();
    }
    std::string log() const { return testing::TemporaryFolder::read(home_ / "app.log").value_or(""); }

    // The arguments are taken by value so that the address can go in front of them, where busctl
    // expects its options, before the verb.
    CommandRun busctl(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "--address=" + bus_->address());
        return CommandRun("busctl", arguments, {}, CommandRun::Output::file, 10s);
    }
    // The first element is the D-Bus signature, the rest its values in busctl's flat form: an
    // array is preceded by its length, a variant by its own signature. So "aa(isvu)" with 1 1 1
    // clicked s x 0 is one array holding one struct: 1, "clicked", the string variant "x" and 0.
    // An empty list makes a call without arguments.
    CommandRun call(const std::string& path, const std::string& interface, const std::string& member,
                    std::vector<std::string> signatureAndArguments) const {
        std::vector<std::string> arguments = {"call", tray_, path, interface, member};
        arguments.insert(arguments.end(), signatureAndArguments.begin(), signatureAndArguments.end());
        return busctl(arguments);
    }
    // Here interface and member are one dotted word and each value carries its type, as in
    // "string:Version". This client prints the error's name, where busctl prints only its message.
    CommandRun dbusSend(const std::string& path, const std::string& method,
                        const std::vector<std::string>& values) const {
        std::vector<std::string> arguments = {"--bus=" + bus_->address(), "--print-reply", "--dest=" + tray_,
                                              path, method};
        arguments.insert(arguments.end(), values.begin(), values.end());
        return CommandRun("dbus-send", arguments, {}, CommandRun::Output::file, 10s);
    }

    // The tray's connection, by the pid that the bus knows each connection by.
    bool findTray() {
        // With --unique only names such as ":1.5" are listed, one connection to a line, the name
        // in the first column and the pid in the second.
        std::istringstream names(busctl({"list", "--no-legend", "--unique"}).output);
        std::string name;
        std::string pid;
        for (std::string line; std::getline(names, line);) {
            std::istringstream(line) >> name >> pid;
            if (pid == std::to_string(app_->pid())) {
                tray_ = name;
                return true;
            }
        }
        return false;
    }
    // A host's usual questions, each with its right types: what the tray must still answer.
    bool rightCallsAnswer() const {
        // GetLayout asks for item 0, one level deep, with an empty list of property names (the
        // last "0" is that list's length). Only the reply's signature is compared, as the revision
        // and the items after it may vary; the two property replies are compared whole, line feed
        // included.
        return call("/MenuBar", "com.canonical.dbusmenu", "GetLayout", {"iias", "0", "1", "0"})
                   .output.starts_with("u(ia{sv}av) ") &&
               call("/MenuBar", "org.freedesktop.DBus.Properties", "Get",
                    {"ss", "com.canonical.dbusmenu", "Version"})
                       .output == "v u 3\n" &&
               call("/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                    {"ss", "org.kde.StatusNotifierItem", "Id"})
                       .output == "v s \"framewell\"\n";
    }

    // Members are destroyed in reverse order, so the program goes before the bus it is connected
    // to, and both go before the folder that holds its configuration and log.
    testing::TemporaryFolder home_{"tray-bus"};
    std::unique_ptr<testing::PrivateBus> bus_;
    std::unique_ptr<ChildProcess> app_;
    // Empty until findTray succeeds, which SetUp uses to tell whether to search again.
    std::string tray_;
};

TEST_F(TrayBusCalls, EachCallOfTheWrongTypesIsRefusedAndTheTrayAnswersTheNextRightOne) {
    struct Case {
        std::string path, interface, member;
        std::vector<std::string> signatureAndArguments;
        std::string refusal; // what busctl prints of the error
    };
    const std::string menu = "com.canonical.dbusmenu";
    const std::string item = "org.kde.StatusNotifierItem";
    const std::string properties = "org.freedesktop.DBus.Properties";
    // Left open after the parenthesis so that each row adds the signature it sent. The row without
    // arguments sends none, so its text continues straight with ", expected a(isvu))".
    const std::string eventGroup = "Call to EventGroup has wrong args (";
    // The rows cover structs with wrong fields, a dictionary, an array nested too deep, missing
    // arguments, and members and interfaces that do not exist, on both objects and on their
    // standard properties interface.
    const Case cases[] = {
        {"/MenuBar", menu, "EventGroup", {"a(iiii)", "1", "1", "2", "3", "4"}, eventGroup + "a(iiii)"},
        {"/MenuBar", menu, "EventGroup", {"a(i)", "1", "1"}, eventGroup + "a(i)"},
        {"/MenuBar", menu, "EventGroup", {"a(sisu)", "1", "a", "1", "b", "2"}, eventGroup + "a(sisu)"},
        {"/MenuBar", menu, "EventGroup", {"a{sv}", "1", "a", "i", "1"}, eventGroup + "a{sv}"},
        {"/MenuBar",
         menu,
         "EventGroup",
         {"aa(isvu)", "1", "1", "1", "clicked", "s", "x", "0"},
         eventGroup + "aa(isvu)"},
        {"/MenuBar", menu, "EventGroup", {}, eventGroup + ", expected a(isvu))"},
        {"/MenuBar",
         menu,
         "GetGroupProperties",
         {"a(ii)as", "1", "1", "2", "0"},
         "Call to GetGroupProperties has wrong args (a(ii)as, expected aias)"},
        {"/MenuBar", menu, "GetLayout", {"sss", "a", "b", "c"}, "wrong args (sss, expected iias)"},
        {"/MenuBar", menu, "Event", {"iss", "1", "clicked", "x"}, "wrong args (iss, expected isvu)"},
        {"/MenuBar", menu, "GetProperty", {"ii", "1", "2"}, "wrong args (ii, expected is)"},
        {"/MenuBar", menu, "AboutToShowGroup", {"as", "1", "x"}, "wrong args (as, expected ai)"},
        {"/MenuBar", menu, "Unheard", {}, "No method Unheard at /MenuBar"},
        {"/MenuBar", "org.example.Other", "EventGroup", {}, "No interface org.example.Other at /MenuBar"},
        {"/MenuBar", properties, "Get", {"si", "x", "1"}, "wrong args (si, expected ss)"},
        {"/MenuBar", properties, "GetAll", {"i", "1"}, "wrong args (i, expected s)"},
        {"/MenuBar", properties, "Set", {"ss", menu, "Version"}, "wrong args (ss, expected ssv)"},
        {"/StatusNotifierItem", item, "Activate", {"ss", "a", "b"}, "wrong args (ss, expected ii)"},
        {"/StatusNotifierItem",
         item,
         "ContextMenu",
         {"a(ii)", "1", "1", "2"},
         "wrong args (a(ii), expected ii)"},
        {"/StatusNotifierItem", item, "Scroll", {"ii", "1", "2"}, "wrong args (ii, expected is)"},
        {"/StatusNotifierItem", item, "Unheard", {}, "No method Unheard at /StatusNotifierItem"},
        {"/StatusNotifierItem", properties, "Get", {"a{sv}", "0"}, "wrong args (a{sv}, expected ss)"},
        {"/StatusNotifierItem", properties, "GetAll", {"ai", "0"}, "wrong args (ai, expected s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + c.interface + "." + c.member);
        const CommandRun refused = call(c.path, c.interface, c.member, c.signatureAndArguments);
        EXPECT_NE(refused.exitCode, 0) << refused.output;
        // The prefix is busctl's own for an error reply, so the message came back over the bus and
        // not from busctl failing to parse its arguments.
        EXPECT_THAT(refused.errors,
                    ::testing::AllOf(::testing::StartsWith("Call failed: "), HasSubstr(c.refusal)));
        // Fatal, because the remaining rows would all fail against a dead program; a wrong message
        // alone lets the table go on.
        ASSERT_TRUE(app_->running()) << "the tray ended\n" << log();
        EXPECT_TRUE(rightCallsAnswer());
    }

    // The error names, as dbus-send shows them: the issue's own call first.
    struct Named {
        std::string path, method;
        std::vector<std::string> values;
        std::string error;
    };
    // The Set and Get rows have the right argument types, so they get past the signature check and
    // are refused for the property itself: one is read-only, the other does not exist.
    const Named named[] = {
        {"/MenuBar", menu + ".EventGroup", {"array:int32:1"}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"/MenuBar", menu + ".Unheard", {}, "org.freedesktop.DBus.Error.UnknownMethod"},
        {"/MenuBar", "org.example.Other.Call", {}, "org.freedesktop.DBus.Error.UnknownInterface"},
        {"/MenuBar",
         properties + ".Set",
         {"string:" + menu, "string:Version", "variant:uint32:4"},
         "org.freedesktop.DBus.Error.PropertyReadOnly"},
        {"/StatusNotifierItem",
         properties + ".Get",
         {"string:" + item, "string:Nothing"},
         "org.freedesktop.DBus.Error.UnknownProperty"},
    };
    for (const Named& n : named) {
        SCOPED_TRACE(n.path + " " + n.method);
        const CommandRun refused = dbusSend(n.path, n.method, n.values);
        // The colon ends the name, so a longer error name that merely begins the same way does not
        // match.
        EXPECT_THAT(refused.errors, ::testing::StartsWith("Error " + n.error + ":"));
        ASSERT_TRUE(app_->running());
    }

    // Introspection stays the toolkit's and reads as one description of each interface.
    EXPECT_EQ(busctl({"introspect", tray_, "/MenuBar"}).exitCode, 0);
    EXPECT_EQ(busctl({"introspect", tray_, "/StatusNotifierItem"}).exitCode, 0);
    // The loop above checks only that the program is running, so this shows it still answers after
    // those calls and the introspection.
    EXPECT_TRUE(rightCallsAnswer());
}

} // namespace
} // namespace framewell
