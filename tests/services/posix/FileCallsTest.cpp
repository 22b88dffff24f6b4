// Built twice: against the platform's file calls, and against the portable ones a system without calls of
// its own gets (FRAMEWELL_PORTABLE_FILE_CALLS).
#include "services/posix/FileCalls.h"

#include "tests/support/TemporaryFolder.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace framewell {
namespace {

using testing::TemporaryFolder;

// Holds an open descriptor of the temporary folder, because the calls under test take names
// relative to a directory.
class FileCallsTest : public ::testing::Test {
protected:
    void SetUp() override { fd = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY); }
    void TearDown() override { ::close(fd); }
    TemporaryFolder folder;
    int fd = -1;
};

TEST_F(FileCallsTest, RenameNoReplaceRenamesButNeverReplaces) {
    folder.write("a", "first");
    folder.write("taken", "kept");
    // The error number is the return value itself, with 0 for success. A refused rename must leave
    // both files as they were.
    EXPECT_EQ(filecalls::renameNoReplace(fd, "a", "taken"), EEXIST);
    EXPECT_EQ(TemporaryFolder::read(folder / "taken"), "kept");
    EXPECT_EQ(TemporaryFolder::read(folder / "a"), "first");

    EXPECT_EQ(filecalls::renameNoReplace(fd, "a", "b"), 0);
    EXPECT_EQ(TemporaryFolder::read(folder / "b"), "first");
    // The old name must be gone: a second link to the same file would also pass the check of "b".
    EXPECT_FALSE(TemporaryFolder::read(folder / "a").has_value());
    EXPECT_EQ(filecalls::renameNoReplace(fd, "absent", "c"), ENOENT);
}

TEST_F(FileCallsTest, FileTimesTellAnEditFromNone) {
    folder.write("f", "one");
    struct stat before {};
    ASSERT_EQ(::stat((folder / "f").c_str(), &before), 0);
    EXPECT_EQ(filecalls::fileTimes(before), filecalls::fileTimes(before));
    // The cast gives both sides one type whatever the width of the platform's time_t.
    EXPECT_EQ(filecalls::fileTimes(before).modifiedSeconds, static_cast<std::int64_t>(before.st_mtime));
    EXPECT_EQ(filecalls::fileTimes(before).changedSeconds, static_cast<std::int64_t>(before.st_ctime));

    // Two seconds on, so that a system keeping whole seconds sees it too.
    const struct timespec later[2] = {{before.st_mtime + 2, 0}, {before.st_mtime + 2, 0}};
    // Sets the access and modification times without touching the content, so only the times can
    // tell the two states apart.
    ASSERT_EQ(::utimensat(fd, "f", later, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat((folder / "f").c_str(), &after), 0);
    EXPECT_NE(filecalls::fileTimes(after), filecalls::fileTimes(before));
    // The exact value shows that the modification time was read; the inequality above could come
    // from the change time alone.
    EXPECT_EQ(filecalls::fileTimes(after).modifiedSeconds, before.st_mtime + 2);
}

} // namespace
} // namespace framewell
