/*
 * Drives AppKitWorkspace through a fake of its Calls interface, so that no running application is
 * really listed, asked to quit or shown in Finder. Each test fills a Desk, gives the workspace a
 * DeskCalls that refers to it, and reads back from the same Desk what was sent or revealed. The
 * fake holds only a reference, so the Desk has to be declared before the workspace and outlive it.
 * Changing the Desk between two calls plays an application that refuses, is replaced or has quit.
 */
#include "services/macos/AppKitWorkspace.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

using Fields = AppKitWorkspace::Fields;

struct Desk {
    std::vector<Fields> running = {};
    std::vector<std::string> sent = {}; // "terminate 501", "forceTerminate 501"
    bool accepts = true;                // what the application answers to a request
    std::vector<std::string> revealed = {};
};

class DeskCalls final : public AppKitWorkspace::Calls {
public:
    explicit DeskCalls(Desk& desk) : desk_(desk) {}
    std::vector<Fields> runningApplications() override { return desk_.running; }
    std::optional<Fields> applicationWithPid(std::int32_t pid) override {
        for (const Fields& fields : desk_.running) {
            if (fields.processIdentifier == pid) {
                return fields;
            }
        }
        return std::nullopt;
    }
    // Looks the pid up again at the moment of the request and lets the caller's predicate judge
    // what is found there. False means either that nothing was sent or that the application
    // refused; only the Desk's sent list tells the two apart.
    bool terminate(std::int32_t pid, bool force,
                   const std::function<bool(const Fields&)>& isTheOneMeant) override {
        const std::optional<Fields> now = applicationWithPid(pid);
        if (!now || !isTheOneMeant(*now)) {
            return false;
        }
        // Recorded before the answer is known, so a refused request is in the list as well.
        desk_.sent.push_back((force ? "forceTerminate " : "terminate ") + std::to_string(pid));
        return desk_.accepts;
    }
    void revealInFinder(const std::string& path) override { desk_.revealed.push_back(path); }

private:
    Desk& desk_;
};

const Fields zoom{.processIdentifier = 501,
                  .localizedName = "zoom.us",
                  .bundleIdentifier = "us.zoom.xos",
                  .bundlePath = "/Applications/zoom.us.app",
                  .activationPolicy = 0};

TEST(AppKitWorkspace, MakesEntriesOfWhatAppKitTells) {
    struct Case {
        const char* what;
        Fields fields;
        std::optional<RunningApplication> expected;
    };
    const RunningApplication zoomEntry{.pid = 501,
                                       .localizedName = "zoom.us",
                                       .bundleIdentifier = "us.zoom.xos",
                                       .bundleURL = FileUrl::fromPath("/Applications/zoom.us.app"),
                                       .activationPolicy = ActivationPolicy::regular};
    // Takes the fields by value, so each row changes its own copy and the shared zoom stays as it
    // is.
    auto with = [](Fields fields, auto change) {
        change(fields);
        return fields;
    };
    auto entry = [&](auto change) {
        RunningApplication app = zoomEntry;
        change(app);
        return std::optional(app);
    };
    // Apart from the first, each row changes the fields and states the result to match; an empty
    // expected value means that no entry is made. Policies 0, 1 and 2 become regular, accessory
    // and prohibited, and the unknown 7 has to come out as prohibited, not as a regular app.
    const std::vector<Case> cases = {
        {"a regular app", zoom, zoomEntry},
        {"an agent", with(zoom, [](Fields& f) { f.activationPolicy = 1; }),
         entry([](RunningApplication& a) { a.activationPolicy = ActivationPolicy::accessory; })},
        {"a background app", with(zoom, [](Fields& f) { f.activationPolicy = 2; }),
         entry([](RunningApplication& a) { a.activationPolicy = ActivationPolicy::prohibited; })},
        {"a policy of a later macOS", with(zoom, [](Fields& f) { f.activationPolicy = 7; }),
         entry([](RunningApplication& a) { a.activationPolicy = ActivationPolicy::prohibited; })},
        {"nil and empty texts",
         with(zoom,
              [](Fields& f) {
                  // An empty name has to end up the same as a nil one: no value, rather than an
                  // empty text.
                  f.localizedName = "";
                  f.bundleIdentifier = std::nullopt;
                  f.bundlePath = std::nullopt;
              }),
         entry([](RunningApplication& a) {
             a.localizedName = std::nullopt;
             a.bundleIdentifier = std::nullopt;
             a.bundleURL = std::nullopt;
         })},
        {"a bundle path that is not absolute", with(zoom, [](Fields& f) { f.bundlePath = "zoom.us.app"; }),
         entry([](RunningApplication& a) { a.bundleURL = std::nullopt; })},
        {"no process", with(zoom, [](Fields& f) { f.processIdentifier = -1; }), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AppKitWorkspace::application(c.fields), c.expected);
    }

    // The second application has pid -1 and must be missing from the list. The fake does find it
    // when asked for -1, so the empty answer below has to come from the workspace, not from a
    // failed lookup.
    Desk desk{.running = {zoom, with(zoom, [](Fields& f) { f.processIdentifier = -1; })}};
    AppKitWorkspace workspace(std::make_unique<DeskCalls>(desk));
    EXPECT_EQ(workspace.runningApplications(), std::vector<RunningApplication>{zoomEntry});
    EXPECT_EQ(workspace.applicationWithPid(501), zoomEntry);
    EXPECT_EQ(workspace.applicationWithPid(502), std::nullopt);
    EXPECT_EQ(workspace.applicationWithPid(-1), std::nullopt);
}

// Between the scan and the click the app may have quit and its pid gone to another program: the request
// goes only to the app the finding named.
TEST(AppKitWorkspace, QuitsOnlyTheApplicationMeant) {
    Desk desk{.running = {zoom}};
    AppKitWorkspace workspace(std::make_unique<DeskCalls>(desk));
    // A snapshot taken while zoom.us holds pid 501; the later requests are checked against it
    // after the Desk has changed.
    const RunningApplication meant = *workspace.applicationWithPid(501);

    EXPECT_TRUE(workspace.terminate(meant));
    EXPECT_TRUE(workspace.forceTerminate(meant));
    EXPECT_EQ(desk.sent, (std::vector<std::string>{"terminate 501", "forceTerminate 501"}));

    desk.accepts = false;
    EXPECT_FALSE(workspace.terminate(meant)) << "a refusal is told";

    // Drops the two accepted requests and the refused one, so that the last check sees only what
    // is sent from here on.
    desk.sent.clear();
    // Pid 501 is still running but now belongs to another application. A check by pid alone would
    // send the request to it.
    desk.running[0].bundleIdentifier = "com.example.other";
    desk.running[0].localizedName = "Other";
    EXPECT_FALSE(workspace.terminate(meant));
    // With nothing running, the lookup fails before the predicate is asked.
    desk.running.clear();
    EXPECT_FALSE(workspace.forceTerminate(meant));
    EXPECT_TRUE(desk.sent.empty());
}

TEST(AppKitWorkspace, RevealsOnlyWhatIsThere) {
    testing::TemporaryFolder folder("reveal");
    const std::filesystem::path bundle = folder / "Zoom.app";
    // The path has to exist on disk for this test, and an empty folder is enough. Gone.app is
    // never created, so its request must return false and leave no trace in the revealed list.
    std::filesystem::create_directory(bundle);
    Desk desk;
    AppKitWorkspace workspace(std::make_unique<DeskCalls>(desk));
    EXPECT_TRUE(workspace.revealInFileManager(*FileUrl::fromPath(bundle.string())));
    EXPECT_FALSE(workspace.revealInFileManager(*FileUrl::fromPath((folder / "Gone.app").string())));
    EXPECT_EQ(desk.revealed, std::vector<std::string>{bundle.string()});
}

} // namespace
} // namespace framewell
