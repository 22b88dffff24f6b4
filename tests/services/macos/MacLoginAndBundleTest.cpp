/*
 * Tests three separate helpers: the login item on top of a fake service, the search for the app
 * bundle with the arguments passed to it, and a value that is made again after a notice.
 * ServiceCalls keeps its state in a Service owned by the test, which can thus read the requests
 * made and change the status behind the login item's back. The bundle search runs on real folders
 * in a temporary folder, while the argument cases are given their current folder as a parameter.
 */
#include "services/macos/AppServiceLoginItem.h"
#include "services/macos/RebuiltOnNotice.h"
#include "services/macos/TrayBundle.h"
#include "tests/support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace framewell {
namespace {

struct Service {
    long status = 0;
    bool succeeds = true;
    // The status a successful registration leads to; 1 reads as enabled.
    long statusAfterRegister = 1;
    std::vector<std::string> asked;
};

class ServiceCalls final : public AppServiceLoginItem::Calls {
public:
    explicit ServiceCalls(Service& service) : service_(service) {}
    long status() override { return service_.status; }
    bool registerService() override {
        // Noted before the outcome, so a failed request would show too. The status moves only on
        // success.
        service_.asked.push_back("register");
        if (service_.succeeds) {
            service_.status = service_.statusAfterRegister;
        }
        return service_.succeeds;
    }
    bool unregisterService() override {
        service_.asked.push_back("unregister");
        if (service_.succeeds) {
            service_.status = 0;
        }
        return service_.succeeds;
    }

private:
    Service& service_;
};

TEST(AppServiceLoginItem, MapsTheServicesStatusAndNeverGuessesEnabled) {
    // The values 4 and -1 lie outside the known 0 to 3 and have to read as notFound, so an unknown
    // status is never shown as enabled.
    const std::vector<std::pair<long, LoginItemStatus>> cases = {
        {0, LoginItemStatus::notRegistered},    {1, LoginItemStatus::enabled},
        {2, LoginItemStatus::requiresApproval}, {3, LoginItemStatus::notFound},
        {4, LoginItemStatus::notFound},         {-1, LoginItemStatus::notFound},
    };
    for (const auto& [raw, status] : cases) {
        EXPECT_EQ(AppServiceLoginItem::statusOf(raw), status) << raw;
    }
}

TEST(AppServiceLoginItem, AsksOnlyForAChangeOfState) {
    Service service;
    AppServiceLoginItem item(std::make_unique<ServiceCalls>(service));
    // The status is 0, so there is nothing to unregister: the call succeeds without reaching the
    // service. The second registerItem below does the same at status 1, which is why four calls
    // leave only two requests.
    EXPECT_TRUE(item.unregisterItem());
    EXPECT_TRUE(item.registerItem());
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
    EXPECT_TRUE(item.registerItem());
    EXPECT_TRUE(item.unregisterItem());
    EXPECT_EQ(service.asked, (std::vector<std::string>{"register", "unregister"}));

    // Switched off in System Settings: registered, waiting for the user's approval, and not enabled.
    service.status = 2;
    // The failed registration leaves the fake's status at 2, so the item still reads as waiting
    // for approval.
    service.succeeds = false;
    EXPECT_FALSE(item.registerItem());
    EXPECT_EQ(item.status(), LoginItemStatus::requiresApproval);
}

TEST(TrayBundle, IsTheBundleAroundTheHelperOrBesideTheProgram) {
    testing::TemporaryFolder folder("bundle");
    // Lays out just enough of a bundle for the search: the two folders and an empty file as the
    // app's executable.
    auto app = [&](const std::filesystem::path& bundle) {
        std::filesystem::create_directories(bundle / "Contents" / "MacOS");
        std::filesystem::create_directories(bundle / "Contents" / "Helpers");
        std::ofstream(bundle / "Contents" / "MacOS" / "Framewell") << "";
    };
    app(folder / "Applications" / "Framewell 2.app");
    app(folder / "build" / "Framewell.app");
    std::filesystem::create_directories(folder / "empty" / "Framewell.app" / "Contents" / "MacOS" /
                                        "Framewell");

    // The command-line programs are never created; only their paths are passed. Around a helper
    // the bundle may have another name, here "Framewell 2.app", while beside the program the one
    // found is Framewell.app.
    EXPECT_EQ(
        TrayBundle::of(folder / "Applications" / "Framewell 2.app" / "Contents" / "Helpers" / "framewell"),
        folder / "Applications" / "Framewell 2.app");
    EXPECT_EQ(TrayBundle::of(folder / "build" / "framewell"), folder / "build" / "Framewell.app");
    EXPECT_EQ(TrayBundle::of(folder / "empty" / "framewell"), std::nullopt) << "its executable is a folder";
    EXPECT_EQ(TrayBundle::of(folder / "elsewhere" / "framewell"), std::nullopt);
    EXPECT_EQ(TrayBundle::of(folder / "build" / "Framewell.app" / "Contents" / "MacOS" / "framewell"),
              std::nullopt)
        << "a command line beside the app's own executable is not where the release puts it";
}

// LaunchServices starts the app in "/": a machine folder named relative to the shell's folder would be
// looked for there.
TEST(TrayBundle, HandsTheAppTheSimulatedMachineFolderAsAnAbsolutePath) {
    using Arguments = std::vector<std::string>;
    const std::filesystem::path here = "/Users/ada/src";
    EXPECT_EQ(TrayBundle::arguments({"--simulate", "examples/machines/idle-mac", "--show-results"}, here),
              (Arguments{"--simulate", "/Users/ada/src/examples/machines/idle-mac", "--show-results"}));
    // The parent step is resolved as well: "../m" from /Users/ada/src becomes /Users/ada/m.
    EXPECT_EQ(TrayBundle::arguments({"--simulate", "../m"}, here), (Arguments{"--simulate", "/Users/ada/m"}));
    EXPECT_EQ(TrayBundle::arguments({"--simulate", "/tmp/m", "x"}, here),
              (Arguments{"--simulate", "/tmp/m", "x"}));
    // With no value after it, --simulate is passed on unchanged.
    EXPECT_EQ(TrayBundle::arguments({"--show-results", "--simulate"}, here),
              (Arguments{"--show-results", "--simulate"}));
}

TEST(RebuiltOnNotice, MakesTheValueAgainAtTheFirstUseAfterANotice) {
    int made = 0;
    // Returns the number of times it has run, so the value seen in each use tells which build it
    // came from.
    RebuiltOnNotice<int> formatter([&] { return ++made; });
    EXPECT_EQ(made, 0) << "made on first use";
    EXPECT_EQ(formatter.with([](int value) { return value; }), 1);
    EXPECT_EQ(formatter.with([](int value) { return value; }), 1);
    // The notice may come from another thread; the join makes sure it has arrived before the next
    // use.
    std::thread([&] { formatter.notice(); }).join();
    formatter.notice();
    EXPECT_EQ(formatter.with([](int value) { return value; }), 2) << "two notices, one remake";
    EXPECT_EQ(formatter.with([&](int value) {
        formatter.notice(); // while in use: this use keeps its value
        return value;
    }),
              2);
    // The notice given during the previous use was not lost: it takes effect here, with the third
    // build.
    EXPECT_EQ(formatter.with([](int value) { return value; }), 3);
}

} // namespace
} // namespace framewell
