/*
 * Links first and unlinks second, so a failed link returns its errno with `from` untouched.
 */
#include "FileCalls.h"

#include <cerrno>
#include <unistd.h>

namespace framewell::filecalls {

int renameNoReplaceByLink(int folder, const char* from, const char* to) {
    if (::linkat(folder, from, folder, to, 0) != 0) {
        return errno;
    }
    ::unlinkat(folder, from, 0);
    return 0;
}

} // namespace framewell::filecalls
