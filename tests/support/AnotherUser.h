#pragma once

#include <filesystem>
#include <unistd.h>

namespace framewell::testing {

// The unprivileged "nobody" of Debian and most distributions.
constexpr uid_t anotherUser = 65534;

// Hands `path` (not following a link) to another user, as a folder of someone else's on the same machine
// would be. False where this process may not give files away (it is not root): the test then skips.
inline bool giveToAnotherUser(const std::filesystem::path& path) {
    return ::lchown(path.c_str(), anotherUser, anotherUser) == 0;
}

} // namespace framewell::testing
