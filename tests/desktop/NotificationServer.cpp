/*
 * Runs a real xfce4-notifyd on a given display and session bus, and sends it notifications through
 * the gdbus command. Starting it returns an object only once the service answers a call on its
 * well-known name, so notify can be used at once. Otherwise the result is null. The bus address is
 * kept from the start, since each gdbus call needs it in its environment.
 */
#include "NotificationServer.h"

#include "DiesWithTest.h"
#include "tests/support/CommandRun.h"
#include "tests/support/WaitUntil.h"

#include <filesystem>

namespace framewell::testing {

using namespace std::chrono_literals;

std::unique_ptr<NotificationServer>
NotificationServer::start(const std::string& display, const std::string& busAddress, std::string& whyNot) {
    const std::string program = FRAMEWELL_XFCE4_NOTIFYD;
    if (program.empty() || !std::filesystem::exists(program)) {
        whyNot = "xfce4-notifyd is not installed";
        return nullptr;
    }
    auto server = std::unique_ptr<NotificationServer>(new NotificationServer());
    server->busAddress_ = busAddress;
    const std::string home = server->home_.path().string();
    auto process = ChildProcess::start(
        program, {},
        diesWithTest(
            {.environment = {"DISPLAY=" + display, "DBUS_SESSION_BUS_ADDRESS=" + busAddress,
                             "XDG_CONFIG_HOME=" + home + "/config", "XDG_CACHE_HOME=" + home + "/cache"},
             .errors = home + "/errors"}),
        whyNot);
    if (!process) {
        return nullptr;
    }
    server->server_ = std::move(process);
    // It answers once it has the name.
    auto answers = [&] {
        // The cheapest question with an answer: it changes nothing in the service. It is repeated
        // for up to ten seconds.
        CommandRun call("gdbus",
                        {"call", "--session", "--timeout", "2", "--dest", "org.freedesktop.Notifications",
                         "--object-path", "/org/freedesktop/Notifications", "--method",
                         "org.freedesktop.Notifications.GetServerInformation"},
                        {"DBUS_SESSION_BUS_ADDRESS=" + busAddress});
        return call.exitCode == 0;
    };
    if (!waitUntil(answers, 10s)) {
        whyNot = "xfce4-notifyd did not take org.freedesktop.Notifications";
        return nullptr;
    }
    return server;
}

// Replaces nothing (0), has no icon, body, actions or hints, and asks to expire after 1000 ms.
// Returns the id that the service gave, or nothing when the call failed.
std::optional<unsigned> NotificationServer::notify(const std::string& summary) const {
    CommandRun call("gdbus",
                    {"call", "--session", "--timeout", "2", "--dest", "org.freedesktop.Notifications",
                     "--object-path", "/org/freedesktop/Notifications", "--method",
                     "org.freedesktop.Notifications.Notify", "test", "0", "", summary, "", "[]", "{}",
                     "1000"},
                    {"DBUS_SESSION_BUS_ADDRESS=" + busAddress_});
    // "(uint32 7,)"
    const std::string out = call.output;
    const auto number = out.find("uint32 ");
    if (call.exitCode != 0 || number == std::string::npos) {
        return std::nullopt;
    }
    // The searched text is 7 characters long. In "(uint32 7,)" it is found at 1, the rest from 8
    // is "7,)", and the conversion stops at the comma with 7.
    return static_cast<unsigned>(std::stoul(out.substr(number + 7)));
}

} // namespace framewell::testing
