// The settings file under links, permissions, crashes and inputs that no person writes.
#include "services/posix/JsonFileUserDefaults.h"
#include "tests/support/AnotherUser.h"
#include "tests/support/TemporaryFolder.h"

#include <chrono>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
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

// Every defaults() call builds a new object on the same path, so two calls in a row behave like
// two starts of the program. They share one list of warnings, which tests with several cases clear
// before each case so that the count belongs to that case alone.
class SettingsFileSafetyTest : public ::testing::Test {
protected:
    fs::path file() const { return folder / "framewell" / "settings.json"; }
    // The callback captures the fixture, so the returned object must not outlive the test.
    JsonFileUserDefaults defaults() {
        return JsonFileUserDefaults(file(), [this](const std::string& line) { warnings.push_back(line); });
    }
    // The placeholder keeps a missing file apart from an empty one when contents are compared.
    std::string stored() const { return TemporaryFolder::read(file()).value_or("<absent>"); }
    // settings.json as a link to `target`, written as given (relative or absolute).
    void linkTo(const fs::path& target) {
        fs::create_directories(file().parent_path());
        fs::create_symlink(target, file());
    }
    // stat follows links, so for a link this gives the target's bits. The mask drops the file type
    // but keeps the set-id and sticky bits, and 0 stands for a path that cannot be looked up.
    static mode_t permissions(const fs::path& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    TemporaryFolder folder;
    std::vector<std::string> warnings;
};

TEST_F(SettingsFileSafetyTest, ALinkStaysALinkAndItsTargetIsWritten) {
    const std::string expected = "{\n  \"framewell.quietWhenClear\": false\n}\n";
    struct Case {
        const char* name;
        fs::path link;   // what settings.json points to, as written in the link
        fs::path target; // the file that must end up holding the settings, in the test folder
    };
    const Case cases[] = {
        {"dangling, its folder exists", "../dotfiles/absent.json", "dotfiles/absent.json"},
        {"through a second link", "../dotfiles/second-link", "dotfiles/real.json"},
    };
    fs::create_directories(folder / "dotfiles");
    // The inner link is relative to its own folder: settings.json leads to dotfiles/second-link,
    // and real.json from there means dotfiles/real.json. Resolving it against the folder of
    // settings.json would put the file in framewell instead. Neither target exists before the
    // write.
    fs::create_symlink("real.json", folder / "dotfiles" / "second-link");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the link itself, not what it points to, and does nothing in the first round,
        // when there is none yet.
        fs::remove(file());
        linkTo(c.link);
        defaults().setBool(quietKey, false);
        EXPECT_TRUE(fs::is_symlink(file()));
        EXPECT_EQ(TemporaryFolder::read(folder / c.target), expected);
        // The link's own folder must hold nothing else afterwards, so a temporary left beside the
        // link would fail here.
        EXPECT_EQ(TemporaryFolder::names(folder / "framewell"), std::vector<std::string>{"settings.json"});
    }
    EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
}

TEST_F(SettingsFileSafetyTest, ACorruptTargetIsMovedAsideNextToItselfAndTheLinkKept) {
    // Cut off inside the array, so it cannot be parsed.
    const std::string damaged = "{\"framewell.mutedNames\": [";
    const fs::path target = folder.write("dotfiles/framewell.json", damaged);
    linkTo(target);
    auto settings = defaults();
    settings.setStringArray(mutedKey, {"Zoom"});
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(fs::read_symlink(file()), target);
    EXPECT_THAT(settings.stringArrayValue(mutedKey), Optional(ElementsAre("Zoom")));
    auto names = TemporaryFolder::names(folder / "dotfiles");
    // Checking by index counts on sorted names, in which framewell.json comes before the longer
    // name that starts with it.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "framewell.json");
    EXPECT_THAT(names[1], ::testing::StartsWith("framewell.json.corrupt-"));
    EXPECT_EQ(TemporaryFolder::read(folder / "dotfiles" / names[1]), damaged);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(SettingsFileSafetyTest, LinksThatLeadNowhereSafeAreNotWritten) {
    fs::create_directories(folder / "shared");
    fs::permissions(folder / "shared", fs::perms::all); // others may write: anyone could have made the link
    struct Case {
        const char* name;
        // Setup is deferred to the case's own round because each one creates settings.json anew,
        // and two of them could not exist together.
        std::function<void()> prepare;
        std::string problem;
    };
    const Case cases[] = {
        {"the target's folder does not exist", [&] { linkTo(folder / "nowhere" / "settings.json"); },
         (folder / "nowhere").string() + ": No such file or directory; settings are not saved"},
        // Reading it fails the same way: the one line says what that means for writes too.
        {"a loop", [&] { linkTo("settings.json"); },
         file().string() + ": Too many levels of symbolic links; using the default settings, and changes are "
                           "not saved"},
        {"through a folder others may write",
         [&] {
             // The folder of the final target is not the obstacle here; the hop through the shared
             // folder is what has to stop the write.
             fs::create_symlink(folder / "dotfiles" / "real.json", folder / "shared" / "link");
             linkTo(folder / "shared" / "link");
         },
         (folder / "shared").string() + ": other users may write to this folder; settings are not saved"},
    };
    fs::create_directories(folder / "dotfiles");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        fs::remove(file());
        c.prepare();
        defaults().setBool(quietKey, false);
        EXPECT_TRUE(fs::is_symlink(file()));
        ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
        EXPECT_EQ(warnings[0], c.problem);
    }
    // The last case names dotfiles/real.json in the end, so an empty folder shows that nothing was
    // written through the links, not even a temporary.
    EXPECT_TRUE(fs::is_empty(folder / "dotfiles"));
}

TEST_F(SettingsFileSafetyTest, ALinkIntoAnotherUsersFolderIsNotFollowed) {
    const fs::path theirs = folder.write("theirs/settings.json", "{}");
    if (!testing::giveToAnotherUser(folder / "theirs")) {
        GTEST_SKIP() << "needs root to give a folder to another user";
    }
    linkTo(theirs);
    auto settings = defaults();
    // Whoever may give a folder away is normally root, whom permission bits do not stop. The write
    // would therefore succeed unless the folder's owner is looked at first.
    settings.setBool(quietKey, false);
    EXPECT_EQ(TemporaryFolder::read(theirs), "{}");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              (folder / "theirs").string() + ": belongs to another user; settings are not saved");
}

TEST_F(SettingsFileSafetyTest, ReadOnlyFileOrFolderIsNeverWritten) {
    const std::string before = R"({"framewell.quietWhenClear": true})";
    for (bool readOnlyFolder : {false, true}) {
        SCOPED_TRACE(readOnlyFolder ? "read-only folder" : "read-only file");
        warnings.clear();
        fs::remove_all(folder / "framewell");
        folder.write("framewell/settings.json", before);
        // Replacing a file by rename needs write permission on the folder, not on the file, so a
        // 0444 file in a writable folder could be replaced without an error. The first round
        // therefore shows that the file's own bits are respected, and the second covers the
        // folder's.
        const fs::path made = readOnlyFolder ? file().parent_path() : file();
        ::chmod(made.c_str(), readOnlyFolder ? 0555 : 0444);
        auto settings = defaults();
        settings.setBool(quietKey, false);
        settings.setStringArray(mutedKey, {"Zoom"});
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(permissions(made), readOnlyFolder ? 0555u : 0444u);
        EXPECT_EQ(TemporaryFolder::names(folder / "framewell"), std::vector<std::string>{"settings.json"});
        // Two changes were attempted on one object, yet the refusal is reported once.
        ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
        EXPECT_EQ(warnings[0], file().string() +
                                   (readOnlyFolder ? ": the folder is read-only" : ": read-only") +
                                   "; settings are not saved");
        // The refused value must not linger in memory: the object goes on answering with the
        // stored true, not the false it was given.
        EXPECT_THAT(settings.boolValue(quietKey), Optional(true));
        ::chmod(made.c_str(), 0755);
    }
}

TEST_F(SettingsFileSafetyTest, AnExistingFileKeepsItsPermissions) {
    folder.write("framewell/settings.json", "{}");
    ::chmod(file().c_str(), 0640);
    defaults().setBool(quietKey, false);
    // 0640 is neither the 0600 of a new file nor the 0644 of a common umask, so a match shows that
    // the bits were carried over from the old file.
    EXPECT_EQ(permissions(file()), 0640u);
    fs::remove(file());
    defaults().setBool(quietKey, false);
    EXPECT_EQ(permissions(file()), 0600u) << "a new one is for the user alone";
}

TEST_F(SettingsFileSafetyTest, TemporariesLeftByACrashAreRemovedAtTheNextWrite) {
    // Both names have six characters after the prefix, the form mkstemp gives, and that length is
    // part of what marks them as temporaries.
    const auto stale = {".settings.json.Ab3dE9", ".settings.json.zzzzzz"};
    for (const char* name : stale) {
        const fs::path left = folder.write(fs::path("framewell") / name, "{\"half");
        // Dated back an hour so that they count as abandoned. Fresh1 below has the same form of
        // name and survives only because it is new.
        const timespec old[2] = {{.tv_sec = std::time(nullptr) - 3600, .tv_nsec = 0},
                                 {.tv_sec = std::time(nullptr) - 3600, .tv_nsec = 0}};
        ::utimensat(AT_FDCWD, left.c_str(), old, 0);
    }
    // Another write under way right now, and names that only look alike, are left alone.
    folder.write("framewell/.settings.json.Fresh1", "{\"in progress");
    // Three characters after the prefix here and seven in the next name, so neither has the six of
    // a temporary, and age does not come into it.
    folder.write("framewell/.settings.json.bak", "mine");
    folder.write("framewell/.settings.json.Ab3dE9x", "mine too");
    defaults().setBool(quietKey, false);
    EXPECT_EQ(TemporaryFolder::names(folder / "framewell"),
              (std::vector<std::string>{".settings.json.Ab3dE9x", ".settings.json.Fresh1",
                                        ".settings.json.bak", "settings.json"}));
}

// A document nested deeper than the bound made the next write overflow the stack (100,000 levels) or
// write gigabytes (50,000 levels, each indented further).
TEST_F(SettingsFileSafetyTest, NestingBeyondTheBoundCountsAsCorrupt) {
    // The arrays sit inside one object, and the number counts the arrays alone: 32 are accepted
    // and 33 are not.
    auto nested = [](int levels) {
        return R"({"framewell.quietWhenClear": false, "zeta": )" + std::string(levels, '[') +
               std::string(levels, ']') + "}";
    };
    struct Case {
        int levels;
        bool corrupt;
    };
    for (const Case c : {Case{100000, true}, Case{50000, true}, Case{33, true}, Case{32, false}}) {
        SCOPED_TRACE(c.levels);
        warnings.clear();
        fs::remove_all(folder / "framewell");
        folder.write("framewell/settings.json", nested(c.levels));
        auto settings = defaults();
        // The key stands before the deep value and is well formed, yet a corrupt file yields
        // nothing: it is refused as a whole, not read up to the bad part.
        EXPECT_EQ(settings.boolValue(quietKey), c.corrupt ? std::nullopt : std::optional(false));
        settings.setStringArray(mutedKey, {"Zoom"});
        // After a corrupt file there are two, the new one and the old one moved aside; otherwise
        // the file is replaced and stays alone.
        EXPECT_EQ(TemporaryFolder::names(folder / "framewell").size(), c.corrupt ? 2u : 1u);
        // Indentation grows with the square of the depth. At two spaces a level, 32 levels take
        // roughly 2 × 32² = 2,048 bytes of spaces, within this limit, while 50,000 levels would
        // take about 5 GB.
        EXPECT_LT(fs::file_size(file()), 4096u);
        if (c.corrupt) {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_THAT(warnings[0], HasSubstr(": nested deeper than 32 levels; using the default settings"));
        } else {
            EXPECT_TRUE(warnings.empty());
            // A key that this object was never asked about has to survive the rewrite.
            EXPECT_THAT(stored(), HasSubstr("\"zeta\""));
        }
    }
}

TEST_F(SettingsFileSafetyTest, OversizedFileCountsAsCorrupt) {
    // Valid JSON just past the limit, and a sparse file of 8 GB that reading whole would not survive.
    folder.write("framewell/settings.json", R"({"framewell.quietWhenClear": false, "padding": ")" +
                                                std::string(JsonFileUserDefaults::maxFileSize, 'x') + "\"}");
    folder.write("huge/settings.json", "");
    // Extending a file by truncate leaves a hole, so these 8,589,934,592 bytes take next to no
    // disk space. The cast comes before the shift because the result does not fit a 32-bit int.
    ASSERT_EQ(::truncate((folder / "huge/settings.json").c_str(), off_t(8) << 30), 0);
    for (const fs::path& path : {file(), folder / "huge/settings.json"}) {
        SCOPED_TRACE(path);
        warnings.clear();
        JsonFileUserDefaults settings(path, [this](const std::string& line) { warnings.push_back(line); });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(settings.boolValue(quietKey), std::nullopt);
        settings.setBool(quietKey, true);
        // One second for the lookup and the write together leaves no time to read or copy 8 GB, so
        // in effect the file has to be refused by its size and moved aside by a rename.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(TemporaryFolder::read(path), "{\n  \"framewell.quietWhenClear\": true\n}\n");
        EXPECT_EQ(TemporaryFolder::names(path.parent_path()).size(), 2u) << "the big one is kept aside";
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], path.string() + ": larger than 4 MiB; using the default settings (the next "
                                               "change moves the file aside)");
    }
}

TEST_F(SettingsFileSafetyTest, AWriteThatCouldNotBeReadBackIsNotMade) {
    // Small as written, but more than 4 MiB once every element gets a line of its own.
    std::string many;
    for (int i = 0; i < 1'000'000; ++i) {
        many += "0,";
    }
    // Two bytes an element make about 2 MB, below the limit. Indented, an element three levels
    // down takes six spaces, the digit, a comma and a line break, nine bytes, so a million of them
    // come to about 9 MB.
    const std::string before = R"({"list": [[)" + many + "0]]}";
    folder.write("framewell/settings.json", before);
    defaults().setBool(quietKey, false);
    // The refusal comes before the old file is touched: it is neither shortened nor moved aside.
    EXPECT_EQ(stored(), before);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr(": would grow larger than the 4 MiB a settings file may hold"));
}

TEST_F(SettingsFileSafetyTest, ChangedElsewhereSeesEditsButNotItsOwnWrites) {
    auto settings = defaults();
    EXPECT_FALSE(settings.hasValue(quietKey));
    EXPECT_FALSE(settings.changedElsewhere()) << "still absent";
    settings.setBool(quietKey, false);
    EXPECT_FALSE(settings.changedElsewhere()) << "its own write";

    // An editor that writes in place, keeping the size (saved a second later: within the file system's
    // timestamp granularity such an edit goes unseen), and one that renames a new file over the old one.
    folder.write("framewell/settings.json", "{\n  \"framewell.quietWhenClear\": true \n}\n");
    // The word true with the space after it is as long as false, so the size gives nothing away
    // and the time has to. UTIME_OMIT leaves the access time alone; only the modification time
    // moves, one second ahead.
    const timespec later[2] = {{.tv_sec = 0, .tv_nsec = UTIME_OMIT},
                               {.tv_sec = std::time(nullptr) + 1, .tv_nsec = 0}};
    ::utimensat(AT_FDCWD, file().c_str(), later, 0);
    EXPECT_TRUE(settings.changedElsewhere());
    // The getter picks up the edit by itself, without a separate reload, and that read is what
    // makes changedElsewhere() false again.
    EXPECT_THAT(settings.boolValue(quietKey), Optional(true));
    EXPECT_FALSE(settings.changedElsewhere()) << "read since";
    folder.write("framewell/new.json", R"({"framewell.mutedNames": ["Zoom"]})");
    fs::rename(folder / "framewell/new.json", file());
    EXPECT_TRUE(settings.changedElsewhere());
    EXPECT_THAT(settings.stringArrayValue(mutedKey), Optional(ElementsAre("Zoom")));
    fs::remove(file());
    EXPECT_TRUE(settings.changedElsewhere());
}

} // namespace
} // namespace framewell
