/*
 * Pins down the one-line text that carries a LaunchContext between two launches. encode() writes
 * "show-results", adds the fields that are set and fit to travel, and ends with a newline.
 * decode() takes the line without that newline and returns nothing for each deviation tried here.
 * Fields have one order: time, startup-id, activation-token.
 */
#include "services/linux/instance/ReopenRequest.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

TEST(ReopenRequest, EveryContextTravelsAndComesBackWhole) {
    // The limits are an unsigned 32-bit time and 255 characters for an id or token. The last case
    // fills all three: 12 + 16 + 267 + 273 characters and the newline make 569 bytes, which must
    // stay below maxBytes.
    const LaunchContext cases[] = {
        {},
        {.startupId = {}, .timestamp = 1, .activationToken = {}},
        {.startupId = {}, .timestamp = 4294967295u, .activationToken = {}},
        {.startupId = "xfce4-panel/|usr|bin|framewell/4711-0-host_TIME8812345",
         .timestamp = 8812345,
         .activationToken = {}},
        {.startupId = std::string(255, 'i'), .timestamp = 0, .activationToken = {}},
        {.startupId = {}, .timestamp = 0, .activationToken = "bc7a0d2e53bd4f6f9fd0a3b0ce1c1f00"},
        {.startupId = std::string(255, 'i'),
         .timestamp = 4294967295u,
         .activationToken = std::string(255, 't')},
    };
    for (const LaunchContext& context : cases) {
        std::string line = ReopenRequest::encode(context);
        ASSERT_TRUE(line.ends_with("\n"));
        EXPECT_LT(line.size(), ReopenRequest::maxBytes);
        EXPECT_EQ(ReopenRequest::decode(std::string_view(line).substr(0, line.size() - 1)), context) << line;
    }
    EXPECT_EQ(ReopenRequest::encode({}), "show-results\n");
}

TEST(ReopenRequest, AnIdThatCannotTravelIsLeftOutAndTheTimeStillGoes) {
    // A space, tab or newline would break the line into other fields or lines; the others are
    // non-ASCII bytes and an id one character too long. Each is tried as startup id and as token.
    for (std::string id : {std::string("two words"), std::string("caf\xc3\xa9"), std::string(256, 'i'),
                           std::string("tab\there"), std::string("new\nline")}) {
        EXPECT_EQ(ReopenRequest::encode({.startupId = id, .timestamp = 7, .activationToken = {}}), "show-results time=7\n") << id;
        // A timestamp of 0 means that there is none, so no time field is written; decode() refuses
        // "time=0" to match.
        EXPECT_EQ(ReopenRequest::encode({.startupId = "s", .timestamp = 0, .activationToken = id}),
                  "show-results startup-id=s\n")
            << id;
    }
}

TEST(ReopenRequest, AnythingElseIsNotTheRequest) {
    // A number has one spelling, so leading zeros and signs are refused, and 4294967296 is one
    // past 32 bits. Known fields in the wrong order, repeated, empty or set apart by two spaces
    // fail as well.
    for (const char* line : {"",
                             "show-results ",
                             "show-resultsx",
                             "Show-Results",
                             "show-results time=",
                             "show-results time=0",
                             "show-results time=007",
                             "show-results time=-1",
                             "show-results time=+5",
                             "show-results time=4294967296",
                             "show-results time=12x",
                             "show-results startup-id=",
                             "show-results startup-id=a b",
                             "show-results startup-id=x time=5",
                             "show-results time=5 time=6",
                             "show-results time=5  startup-id=x",
                             "show-results open=all",
                             "show-results activation-token=",
                             "show-results activation-token=t startup-id=s",
                             "show-results startup-id=s activation-token=t x",
                             "show-results activation-token=t activation-token=u"}) {
        EXPECT_FALSE(ReopenRequest::decode(line).has_value()) << line;
    }
    EXPECT_FALSE(ReopenRequest::decode("show-results startup-id=" + std::string(256, 'i')).has_value());
    // The explicit length of 27 (24 for the text up to "=", then three bytes) keeps the zero byte
    // in the string. Without it the text would end at "a", a valid id.
    EXPECT_FALSE(ReopenRequest::decode(std::string("show-results startup-id=a\0b", 27)).has_value());
}

} // namespace
} // namespace framewell
