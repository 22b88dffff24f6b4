/*
 * Exercises a settings store kept in one JSON file, using real files in a temporary folder. The
 * fixture's store() and stored() go past the object to the file itself, so a test can act as an
 * outside editor and compare the exact bytes written. Warnings are collected line by line, and
 * their number is checked as well as their words. The cases hold the object to a few rules:
 * reading changes nothing on disk, a write keeps what it does not concern, a failed write leaves
 * the old file whole, and something unreadable in the file's place is never replaced.
 */
#include "services/posix/JsonFileUserDefaults.h"

#include "tests/support/AnotherUser.h"
#include "tests/support/TemporaryFolder.h"

#include <csignal>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace framewell {
namespace {

namespace fs = std::filesystem;

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Optional;
using testing::TemporaryFolder;

constexpr const char* quietKey = "framewell.quietWhenClear";
constexpr const char* mutedKey = "framewell.mutedNames";

class JsonFileUserDefaultsTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return folder / "framewell" / "settings.json"; }
    // The warning callback holds the fixture's this pointer, so the returned object must not
    // outlive the test.
    JsonFileUserDefaults defaults() {
        return JsonFileUserDefaults(file(), [this](const std::string& line) { warnings.push_back(line); });
    }
    void store(std::string_view text) { folder.write("framewell/settings.json", text); }
    // A missing file turns into a text that no settings file equals, so a comparison fails with a
    // readable message.
    std::string stored() const { return TemporaryFolder::read(file()).value_or("<absent>"); }

    TemporaryFolder folder;
    std::vector<std::string> warnings;
};

TEST_F(JsonFileUserDefaultsTest, AbsentFileHasNoKeysAndReadingCreatesNothing) {
    auto settings = defaults();
    EXPECT_FALSE(settings.hasValue(quietKey));
    EXPECT_EQ(settings.boolValue(quietKey), std::nullopt);
    EXPECT_EQ(settings.stringArrayValue(mutedKey), std::nullopt);
    // Looks for the folder, not only the file: reading must not even create the place for it.
    EXPECT_FALSE(std::filesystem::exists(folder / "framewell"));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(JsonFileUserDefaultsTest, ValuesAreReadByPresenceThenType) {
    store(R"({"framewell.quietWhenClear": false, "framewell.mutedNames": ["Zoom", "OBS Studio", "Zoom"]})");
    auto settings = defaults();
    EXPECT_TRUE(settings.hasValue(quietKey));
    EXPECT_THAT(settings.boolValue(quietKey), Optional(false));
    // Neither sorted nor stripped of duplicates: the list comes back just as it stands in the
    // file.
    EXPECT_THAT(settings.stringArrayValue(mutedKey), Optional(ElementsAre("Zoom", "OBS Studio", "Zoom")));
}

TEST_F(JsonFileUserDefaultsTest, ValueOfAnotherTypeIsPresentButReadsAsAbsent) {
    // Each value has to be wrong for both keys, as it is stored under both. Numbers do not pass
    // for booleans, null still counts as present, and in ["Zoom", 3] a single element that is no
    // string makes the whole list read as absent.
    const std::vector<std::string> others = {
        R"("yes")", "1", "0", "null", "[true]", R"({"a": 1})", R"(["Zoom", 3])", R"("Zoom")"};
    for (const std::string& value : others) {
        SCOPED_TRACE(value);
        store("{\"" + std::string(quietKey) + "\": " + value + ", \"" + mutedKey + "\": " + value + "}");
        auto settings = defaults();
        EXPECT_TRUE(settings.hasValue(quietKey));
        EXPECT_EQ(settings.boolValue(quietKey), std::nullopt);
        EXPECT_TRUE(settings.hasValue(mutedKey));
        EXPECT_EQ(settings.stringArrayValue(mutedKey), std::nullopt);
    }
    // A value of the wrong type is not damage to the file, so nothing is told.
    EXPECT_TRUE(warnings.empty());
}

TEST_F(JsonFileUserDefaultsTest, WritingOneKeyKeepsEveryOtherKeyAndItsOrder) {
    store(R"({"zeta": {"nested": [1, 2.5, "x"]}, "framewell.mutedNames": 42, "alpha": null})");
    auto settings = defaults();
    settings.setBool(quietKey, true);
    // The whole text is compared because order matters: old keys keep their places, the new one
    // goes last, and the 42 that no read would accept as a list is carried over.
    EXPECT_EQ(stored(), "{\n"
                        "  \"zeta\": {\n    \"nested\": [\n      1,\n      2.5,\n      \"x\"\n    ]\n  },\n"
                        "  \"framewell.mutedNames\": 42,\n"
                        "  \"alpha\": null,\n"
                        "  \"framewell.quietWhenClear\": true\n"
                        "}\n");
    // The value of another type stayed until its own key was written.
    settings.setStringArray(mutedKey, {"Loom"});
    EXPECT_THAT(settings.stringArrayValue(mutedKey), Optional(ElementsAre("Loom")));
    EXPECT_THAT(stored(), HasSubstr("\"zeta\""));
    EXPECT_THAT(settings.boolValue(quietKey), Optional(true));
}

TEST_F(JsonFileUserDefaultsTest, FirstWriteCreatesFolderAndFileForTheUserAlone) {
    auto settings = defaults();
    settings.setStringArray(mutedKey, {});
    // An empty list is written as [], which keeps the key present instead of removing it.
    EXPECT_EQ(stored(), "{\n  \"framewell.mutedNames\": []\n}\n");
    auto perms = std::filesystem::status(file()).permissions();
    // The mask drops bits such as set-user-ID; what is left must be exactly 0600.
    EXPECT_EQ(perms & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(TemporaryFolder::names(folder / "framewell"), std::vector<std::string>{"settings.json"});
}

TEST_F(JsonFileUserDefaultsTest, EditsMadeWhileRunningAreSeenAndKept) {
    auto settings = defaults();
    settings.setBool(quietKey, false);
    // Changes the file under a live object. The next read has to come from disk, and the write
    // after it has to merge into this new text, or the muted names added here would be lost.
    store(R"({"framewell.quietWhenClear": false, "framewell.mutedNames": ["Discord"]})");
    EXPECT_THAT(settings.stringArrayValue(mutedKey), Optional(ElementsAre("Discord")));
    settings.setBool(quietKey, true);
    EXPECT_THAT(settings.stringArrayValue(mutedKey), Optional(ElementsAre("Discord")));
}

TEST_F(JsonFileUserDefaultsTest, CorruptFileReadsAsEmptyAndIsMovedAsideBeforeTheFirstWrite) {
    // Cut off inside a string. The first key is complete, but nothing is salvaged from a text that
    // does not parse as a whole.
    const std::string damaged = R"({"framewell.quietWhenClear": false, "framewell.mutedNames": ["Zo)";
    store(damaged);
    auto settings = defaults();
    EXPECT_FALSE(settings.hasValue(quietKey));
    EXPECT_EQ(settings.stringArrayValue(mutedKey), std::nullopt);
    EXPECT_EQ(stored(), damaged) << "reading never changes the file";

    // Two writes, because only the first may move a file aside: the second finds the valid file
    // left by the first. That is why exactly two names are expected below.
    settings.setBool(quietKey, true);
    settings.setBool(quietKey, false);
    EXPECT_EQ(stored(), "{\n  \"framewell.quietWhenClear\": false\n}\n");
    auto names = TemporaryFolder::names(folder / "framewell");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "settings.json");
    EXPECT_THAT(names[1], ::testing::MatchesRegex(R"(settings\.json\.corrupt-[0-9]{8}T[0-9]{6}Z)"));
    EXPECT_EQ(TemporaryFolder::read(folder / "framewell" / names[1]), damaged);

    // Read at start, then written: one problem, one line, which says what the write will do.
    ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
    // MatchesRegex has to match the entire line; the parser's own message is left open between the
    // brackets.
    EXPECT_THAT(warnings[0],
                ::testing::MatchesRegex(".*/framewell/settings.json: invalid JSON \\(.*\\); using "
                                        "the default settings \\(the next change moves the file "
                                        "aside\\)"));
}

TEST_F(JsonFileUserDefaultsTest, JsonThatIsNotAnObjectCountsAsCorrupt) {
    // This parses without error; it is the array at the top level, where keys cannot be looked up,
    // that makes it corrupt.
    store(R"(["framewell.quietWhenClear", false])");
    auto settings = defaults();
    EXPECT_FALSE(settings.hasValue(quietKey));
    settings.setBool(quietKey, false);
    EXPECT_EQ(TemporaryFolder::names(folder / "framewell").size(), 2u);
    EXPECT_THAT(settings.boolValue(quietKey), Optional(false));
}

TEST_F(JsonFileUserDefaultsTest, EmptyFileIsAnEmptySetOfSettings) {
    // Blank text is no valid JSON either, yet it is taken as an object without keys: no warning,
    // and no copy moved aside on the write.
    store(" \n");
    auto settings = defaults();
    EXPECT_FALSE(settings.hasValue(quietKey));
    settings.setBool(quietKey, true);
    EXPECT_EQ(TemporaryFolder::names(folder / "framewell"), std::vector<std::string>{"settings.json"});
    EXPECT_TRUE(warnings.empty());
}

TEST_F(JsonFileUserDefaultsTest, WriteThatFailsMidwayLeavesTheOldFileWhole) {
    // Written compactly, unlike the indented form the object produces, so even a rewrite with the
    // same values would show in the comparison.
    const std::string before = R"({"framewell.mutedNames": ["Zoom"], "padding": "x"})";
    store(before);
    auto settings = defaults();

    // A file-size limit makes write() fail part of the way through the temporary file.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // write() return an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Sixteen bytes is less than the new text needs. Only the soft limit is lowered, so it can be
    // raised again without privileges.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    settings.setStringArray(mutedKey, {"Zoom", "A name long enough to pass the limit"});
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Limit and handler are put back before the checks because they hold for the whole process,
    // the test framework's own output included.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(stored(), before);
    EXPECT_EQ(TemporaryFolder::names(folder / "framewell"), std::vector<std::string>{"settings.json"})
        << "the temporary file is removed";
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr(file().string() + ": cannot write"));
    // The refused list is not kept in memory either: the read gives what the file still holds.
    EXPECT_THAT(settings.stringArrayValue(mutedKey), Optional(ElementsAre("Zoom")));
}

TEST_F(JsonFileUserDefaultsTest, FolderThatCannotBeMadeDropsTheWrite) {
    // A file in the folder's path makes creating it fail for every user, root included, which
    // permission bits would not.
    folder.write("framewell", "a file where the folder should be");
    auto settings = defaults();
    settings.setBool(quietKey, false);
    EXPECT_EQ(TemporaryFolder::read(folder / "framewell"), "a file where the folder should be");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("settings are not saved"));
}

TEST_F(JsonFileUserDefaultsTest, UnreadableFileIsNeverReplaced) {
    fs::create_directories(file()); // a folder in the file's place cannot be read as one
    auto settings = defaults();
    EXPECT_FALSE(settings.hasValue(quietKey));
    settings.setBool(quietKey, false);
    settings.setBool(quietKey, true);
    EXPECT_TRUE(fs::is_directory(file()));
    // One read and two dropped writes meet the same obstacle and share one line.
    ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
    EXPECT_THAT(warnings[0],
                HasSubstr(": not a regular file; using the default settings, and changes are not "
                          "saved"));
}

// Each thing put in the file's place that cannot be read is told in a line of its own, once: the same one
// again (a folder that only gains an entry, the look of a write that is dropped) tells nothing. A socket
// is not a regular file either, not the error that opening one gives.
TEST_F(JsonFileUserDefaultsTest, EachUnreadableVersionOfTheFileIsToldOnce) {
    fs::create_directories(file().parent_path());
    // One object serves the whole test, as it is the one that must remember what it has already
    // told.
    auto settings = defaults();
    auto look = [&] { EXPECT_FALSE(settings.hasValue(quietKey)); };
    // A blocking open of a FIFO for reading waits for a writer, and none comes here, so the kind
    // of file has to be known before it is opened that way.
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    look();
    settings.setBool(quietKey, false);
    fs::remove(file());
    // Through the link this is a device whose data never ends: reading it to the end would not
    // finish.
    fs::create_symlink("/dev/zero", file());
    look();
    fs::remove(file());
    fs::create_directory(file());
    look();
    // A new entry changes the folder's modification time, but it is still the same folder, so this
    // look must add no line.
    folder.write("framewell/settings.json/inside", "x");
    look();
    fs::remove_all(file());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // string::copy writes no terminator; the zeroed address provides it, as the copy stops one
    // byte short of the end.
    file().string().copy(address.sun_path, sizeof address.sun_path - 1);
    // bind() alone creates the socket's file; nobody needs to listen on it.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    look();
    ::close(listener);
    // FIFO, link to the device, folder and socket give four lines; the dropped write and the
    // second look at the folder give none.
    ASSERT_EQ(warnings.size(), 4u) << ::testing::PrintToString(warnings);
    for (const std::string& line : warnings) {
        // All four lines read the same, so a repeat is recognised by the thing found, not by the
        // text of the warning.
        EXPECT_EQ(line, file().string() +
                            ": not a regular file; using the default settings, and changes are not saved");
    }
}

TEST_F(JsonFileUserDefaultsTest, SymbolicLinkToTheFileStaysALink) {
    const auto real = folder.write("dotfiles/framewell.json", R"({"mine": true})");
    std::filesystem::create_directories(file().parent_path());
    std::filesystem::create_symlink(real, file());
    auto settings = defaults();
    // Renaming a new file onto the link's own path would put a plain file in its place, so the
    // write has to end up at the link's target.
    settings.setBool(quietKey, false);
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    EXPECT_EQ(TemporaryFolder::read(real),
              "{\n  \"mine\": true,\n  \"framewell.quietWhenClear\": false\n}\n");
}

TEST_F(JsonFileUserDefaultsTest, NoFileMeansNothingIsKept) {
    // An empty path stands for having no file. The write is dropped with one line, its value is
    // not held in memory, and the read after it adds no second line.
    JsonFileUserDefaults settings({}, [this](const std::string& line) { warnings.push_back(line); });
    settings.setBool(quietKey, false);
    EXPECT_FALSE(settings.hasValue(quietKey));
    EXPECT_EQ(warnings.size(), 1u);
}

} // namespace
} // namespace framewell
