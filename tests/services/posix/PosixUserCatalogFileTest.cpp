/*
 * Checks how a watched file tells that it changed and what a read of it gives back. Each test
 * changes what lies at one path, then asks changedSinceRead before reading again, because a read
 * sets the state that later questions are compared with. The last test puts things at the path
 * that must be refused, and expects a reason for each instead of a hang.
 */
#include "services/posix/PosixUserCatalogFile.h"

#include "tests/support/TemporaryFolder.h"
#include "tests/support/WithoutPrivileges.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace framewell {
namespace {

namespace fs = std::filesystem;
using State = UserCatalogFile::Contents::State;
using testing::TemporaryFolder;

TEST(PosixUserCatalogFile, AnEmptyPathIsAFileThatNeverExists) {
    // No home folder known: there is no file, now or later.
    PosixUserCatalogFile nowhere{fs::path()};
    // With no read yet there is nothing to compare with, so the answer is true even where no file
    // can be. The read records the absence, and the next answer is false.
    EXPECT_TRUE(nowhere.changedSinceRead());
    EXPECT_EQ(nowhere.read().state, State::absent);
    EXPECT_FALSE(nowhere.changedSinceRead());
}

TEST(PosixUserCatalogFile, ChangedIsOneLookAtTheFileLastRead) {
    TemporaryFolder folder;
    const fs::path path = folder / "framewell" / "watchers.json";
    PosixUserCatalogFile file(path);
    EXPECT_TRUE(file.changedSinceRead()) << "before the first read";
    EXPECT_EQ(file.read(), UserCatalogFile::Contents{});
    EXPECT_FALSE(file.changedSinceRead());

    folder.write("framewell/watchers.json", "[]");
    EXPECT_TRUE(file.changedSinceRead()) << "created";
    EXPECT_EQ(file.read().bytes, "[]");
    EXPECT_FALSE(file.changedSinceRead());

    // Same size, a later time: an editor saving a one-character change.
    folder.write("framewell/watchers.json", "[ ]");
    // Moves the time two seconds on from what the write left, so it differs from the earlier one
    // even where file times are coarse.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
    EXPECT_TRUE(file.changedSinceRead());
    EXPECT_EQ(file.read().bytes, "[ ]");

    // A link is followed, as the settings file's are for reading.
    fs::remove(path);
    folder.write("elsewhere.json", "[{}]");
    fs::create_symlink(folder / "elsewhere.json", path);
    EXPECT_TRUE(file.changedSinceRead());
    EXPECT_EQ(file.read().bytes, "[{}]");
    // Removes the link and not its target: elsewhere.json still exists, yet the path must count as
    // absent.
    fs::remove(path);
    EXPECT_TRUE(file.changedSinceRead()) << "removed";
    EXPECT_EQ(file.read().state, State::absent);
}

TEST(PosixUserCatalogFile, WhatCannotBeReadSaysWhyAndNeverBlocks) {
    TemporaryFolder folder;
    const fs::path path = folder / "watchers.json";
    PosixUserCatalogFile file(path);
    // Reads afresh through the one shared object on each call, and checks that a refused read
    // hands over no bytes along with its reason.
    auto problem = [&] {
        UserCatalogFile::Contents contents = file.read();
        EXPECT_EQ(contents.state, State::unreadable);
        EXPECT_EQ(contents.bytes, "");
        return contents.problem;
    };

    fs::create_directory(path);
    EXPECT_EQ(problem(), "not a regular file");
    fs::remove(path);
    // A plain blocking open of a FIFO for reading waits for a writer, so a reader that did this
    // would hang here.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(problem(), "not a regular file") << "a FIFO without a writer";
    fs::remove(path);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy adds no terminator. The zeroed address supplies it, because at most one byte less than
    // the array is filled.
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(problem(), "not a regular file") << "a socket, which cannot be opened";
    ::close(listener);
    fs::remove(path);
    folder.write("watchers.json", "");
    // Growing the file by resizing gives the size without writing the content. One byte over the
    // bound is refused, and the bound itself is read below.
    fs::resize_file(path, UserCatalogFile::maxSize + 1);
    EXPECT_EQ(problem(), "larger than 4 MiB");
    fs::resize_file(path, UserCatalogFile::maxSize);
    EXPECT_EQ(file.read().bytes.size(), UserCatalogFile::maxSize) << "the bound itself is read";

    ::chmod(path.c_str(), 0);
    // Mode 0 does not stop root, so the read runs with privileges dropped. An empty result means
    // they could not be dropped, and the check is skipped.
    auto denied = testing::withoutPrivileges([&] { return PosixUserCatalogFile(path).read().problem; });
    if (!denied) {
        GTEST_SKIP() << "cannot drop privileges here";
    }
    EXPECT_EQ(*denied, "Permission denied");
}

} // namespace
} // namespace framewell
