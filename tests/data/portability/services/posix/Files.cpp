/*
 * Puts Linux calls on mounts, descriptors, renames and thread names beside reads of a file's
 * timestamps.
 */
#include <sys/prctl.h>
#include <sys/stat.h>
void files(int folder, const char* from, const char* to, const struct stat& info, const std::string& label) {
    ::unshare(CLONE_NEWNS);
    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    ::close_range(3, ~0u, 0);
    ::renameat2(folder, from, folder, to, 0);
    long self = gettid();
    // The tv_nsec fields hold only the part within the second, 0 to 999999999; whole seconds are
    // in st_mtime and its siblings.
    long modified = info.st_mtim.tv_nsec;
    long changed = info.st_ctim.tv_nsec;
    long accessed = info.st_atim.tv_nsec;
    int flags = RENAME_NOREPLACE;
    ::pthread_setname_np(::pthread_self(), label.c_str());
    ::pthread_setname_np(label.c_str());
    ::pthread_setname_np("com.veldtcraft.framewell.scan");
    long seconds = info.st_mtime + info.st_ctime;
    ::umount2("/", 0);
}
