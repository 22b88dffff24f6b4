// The settings file edited by hand while the engine runs.
#include "tests/support/EngineHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace framewell {
namespace {

using testing::EngineHarness;
using ::testing::HasSubstr;
using P = EngineProperty;

class EngineSettingsEditTest : public ::testing::Test {
protected:
    FramewellEngine& start(std::string_view settings) {
        h.writeSettings(settings);
        h.create();
        h.settle();
        h.notified.clear();
        return *h.engine;
    }
    EngineHarness h;
};

TEST_F(EngineSettingsEditTest, AWriteMergesAHandEditInsteadOfUndoingIt) {
    auto& engine = start(R"({"framewell.mutedNames": ["Zoom"], "theme": "dark"})");
    // Edited before any poll has seen it: the mute must start from the set as it is now stored.
    h.writeSettings(
        R"({"framewell.mutedNames": ["Zoom", "Discord"], "framewell.quietWhenClear": false, "theme": "dark"})");
    engine.toggleMute("OBS Studio");
    EXPECT_EQ(engine.mutedNames(), (std::set<std::string>{"Discord", "OBS Studio", "Zoom"}));
    EXPECT_FALSE(engine.quietWhenClear());
    EXPECT_EQ(h.settingsText(), "{\n"
                                "  \"framewell.mutedNames\": [\n"
                                "    \"Discord\",\n    \"OBS Studio\",\n    \"Zoom\"\n"
                                "  ],\n"
                                "  \"framewell.quietWhenClear\": false,\n"
                                "  \"theme\": \"dark\"\n"
                                "}\n");

    // The other setting's write keeps an edit of the names, and the engine takes it over.
    h.writeSettings(R"({"framewell.mutedNames": ["Loom"], "framewell.quietWhenClear": false})");
    engine.setQuietWhenClear(true);
    EXPECT_EQ(engine.mutedNames(), std::set<std::string>{"Loom"});
    EXPECT_EQ(h.settingsText(), "{\n  \"framewell.mutedNames\": [\n    \"Loom\"\n  ],\n"
                                "  \"framewell.quietWhenClear\": true\n}\n");
}

// One app unmuted from the list of muted names: a name the file lost meanwhile is not muted again, as a
// toggle would, and the rest of the edit is kept.
TEST_F(EngineSettingsEditTest, UnmutingOneNameStartsFromTheNamesAsStoredNow) {
    auto& engine = start(R"({"framewell.mutedNames": ["Zoom", "Loom"]})");
    h.writeSettings(R"({"framewell.mutedNames": ["Discord", "Loom"]})");
    engine.unmute("Zoom"); // edited away already
    EXPECT_EQ(engine.mutedNames(), (std::set<std::string>{"Discord", "Loom"}));
    EXPECT_EQ(h.settingsText(), R"({"framewell.mutedNames": ["Discord", "Loom"]})") << "nothing to write";

    std::size_t before = h.scans->pendingCount();
    engine.unmute("Loom");
    EXPECT_EQ(engine.mutedNames(), std::set<std::string>{"Discord"});
    EXPECT_EQ(h.settingsText(), "{\n  \"framewell.mutedNames\": [\n    \"Discord\"\n  ]\n}\n");
    EXPECT_EQ(h.scans->pendingCount(), before + 1) << "the unmuted app shows again with the next scan";
}

TEST_F(EngineSettingsEditTest, AnEditIsFollowedOnTheNextPollWithoutWriting) {
    auto& engine = start("{}");
    ASSERT_NE(h.finding("OBS Studio"), nullptr);
    const std::string edit = R"({"framewell.mutedNames": ["OBS Studio"], "framewell.quietWhenClear": false})";
    h.writeSettings(edit);
    std::vector<std::string> seen; // the value observers can read when told: the old one
    auto probe = engine.observeWillChange([&](P property) {
        if (property == P::mutedNames) {
            seen.push_back(std::to_string(engine.mutedNames().size()));
        }
    });

    h.mainQueue->advance(5);
    EXPECT_THAT(h.notified, ::testing::IsSupersetOf({P::quietWhenClear, P::mutedNames}));
    EXPECT_THAT(seen, ::testing::ElementsAre("0"));
    EXPECT_FALSE(engine.quietWhenClear());
    EXPECT_EQ(engine.mutedNames(), std::set<std::string>{"OBS Studio"});
    h.settle();
    EXPECT_EQ(h.finding("OBS Studio"), nullptr) << "the scan of that tick already leaves it out";
    EXPECT_EQ(h.settingsText(), edit) << "following an edit writes nothing";

    // Neither a poll without an edit nor the engine's own write counts as one.
    h.notified.clear();
    h.mainQueue->advance(5);
    engine.toggleMute("zoom.us");
    h.mainQueue->advance(5);
    h.settle();
    EXPECT_EQ(h.count(P::mutedNames), 1u);
    EXPECT_EQ(h.count(P::quietWhenClear), 0u);
}

TEST_F(EngineSettingsEditTest, ReadOnlySettingsStillChangeForThisRun) {
    auto& engine = start(R"({"framewell.quietWhenClear": true})");
    ::chmod(h.settingsFile().c_str(), 0444);
    engine.toggleMute("OBS Studio");
    engine.setQuietWhenClear(false);
    h.mainQueue->advance(5);
    h.settle();
    EXPECT_EQ(engine.mutedNames(), std::set<std::string>{"OBS Studio"});
    EXPECT_FALSE(engine.quietWhenClear());
    EXPECT_EQ(h.finding("OBS Studio"), nullptr);
    EXPECT_EQ(h.settingsText(), R"({"framewell.quietWhenClear": true})");
}

} // namespace
} // namespace framewell
