/*
 * Runs QuartzDisplays against scripted system calls and checks how it reads the display list, asks
 * about mirroring and counts changes. A test fills an Answers; ScriptedCalls plays it back and
 * records the buffer it was handed and the object that registered for changes. The Answers must
 * outlive the object, because the destructor of the calls still writes to it.
 */
#include "services/macos/QuartzDisplays.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace framewell {
namespace {

// What CoreGraphics answers, scripted; and what it was handed.
struct Answers {
    std::int32_t error = 0;
    std::vector<DisplayId> displays = {};
    // Kept apart from the size of displays, so that a case can claim more ids than were written.
    std::uint32_t count = 0; // what the call says it wrote (CoreGraphics: at most the maximum)
    std::vector<DisplayId> mirrored = {};
    std::vector<DisplayId> bufferAsHanded = {};
    QuartzDisplays* told = nullptr;
};

class ScriptedCalls final : public QuartzDisplays::Calls {
public:
    explicit ScriptedCalls(Answers& answers) : answers_(answers) {}
    std::int32_t activeDisplayList(std::uint32_t maxCount, DisplayId* ids, std::uint32_t* count) override {
        // Copied before the ids are written, so it shows what the caller had put in the buffer.
        answers_.bufferAsHanded.assign(ids, ids + maxCount);
        // The smaller of the two sizes bounds the copy: the script never writes past the maximum
        // it was given.
        std::copy_n(answers_.displays.begin(), std::min<std::size_t>(maxCount, answers_.displays.size()),
                    ids);
        *count = answers_.count;
        return answers_.error;
    }
    bool isInMirrorSet(DisplayId display) override {
        return std::ranges::find(answers_.mirrored, display) != answers_.mirrored.end();
    }
    void tellChangesTo(QuartzDisplays& displays) override { answers_.told = &displays; }
    ~ScriptedCalls() override { answers_.told = nullptr; }

private:
    Answers& answers_;
};

TEST(QuartzDisplays, ReadsTheListIntoAZeroedBufferAndKeepsWhatWasWritten) {
    struct Case {
        const char* what;
        std::int32_t error;
        std::vector<DisplayId> displays;
        std::uint32_t count;
        ActiveDisplayList expected;
    };
    // In the error case an id is written and counted, yet the list must come out empty. In the
    // last case the call claims 20 ids for a buffer of 16, and the result must stop at 16.
    const std::vector<Case> cases = {
        {"two displays", 0, {69733382, 724042646}, 2, {.error = 0, .ids = {69733382, 724042646}}},
        {"an error, whatever the buffer holds", 1001, {1}, 1, {.error = 1001, .ids = {}}},
        // No window server (ssh, a headless Mac): not "nothing mirrors".
        {"no display and no error", 0, {}, 0, {.error = QuartzDisplays::noActiveDisplay, .ids = {}}},
        {"a count past the buffer",
         0,
         std::vector<DisplayId>(16, 7),
         20,
         {.error = 0, .ids = std::vector<DisplayId>(16, 7)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answers answers{.error = c.error, .displays = c.displays, .count = c.count};
        QuartzDisplays displays(std::make_unique<ScriptedCalls>(answers));
        const ActiveDisplayList list = displays.activeDisplayList(16);
        EXPECT_EQ(list.error, c.expected.error);
        EXPECT_EQ(list.ids, c.expected.ids);
        // Comparing whole vectors also checks that the maximum of 16 was passed on unchanged.
        EXPECT_EQ(answers.bufferAsHanded, std::vector<DisplayId>(16, 0));
    }
}

TEST(QuartzDisplays, AsksWhetherADisplayMirrors) {
    Answers answers{.mirrored = {2}};
    QuartzDisplays displays(std::make_unique<ScriptedCalls>(answers));
    EXPECT_TRUE(displays.isInMirrorSet(2));
    EXPECT_FALSE(displays.isInMirrorSet(1));
}

// Quartz reports each change once per display before it (begin flag) and once after: only the reports
// after it, and the wakes, count.
TEST(QuartzDisplays, CountsReconfigurationsAfterTheChangeAndWakes) {
    constexpr std::uint32_t added = 1u << 4, mirrored = 1u << 10;
    Answers answers;
    // On the heap so that the test can destroy it and then look at what its destruction left in
    // answers.
    auto displays = std::make_unique<QuartzDisplays>(std::make_unique<ScriptedCalls>(answers));
    ASSERT_EQ(answers.told, displays.get()) << "told of changes from the start";
    EXPECT_EQ(displays->changesTold(), 0u);
    displays->reconfigured(QuartzDisplays::beginConfigurationFlag);
    // The begin flag counts as a bit: joined with another flag, the report is still one from
    // before the change.
    displays->reconfigured(QuartzDisplays::beginConfigurationFlag | added);
    EXPECT_EQ(displays->changesTold(), 0u);
    // Two reports after a change add two; they are not merged into one.
    displays->reconfigured(added);
    displays->reconfigured(mirrored);
    EXPECT_EQ(displays->changesTold(), 2u);
    displays->woke();
    EXPECT_EQ(displays->changesTold(), 3u);
    displays.reset();
    EXPECT_EQ(answers.told, nullptr) << "the calls, and with them the registrations, go with the object";
}

} // namespace
} // namespace framewell
