#include "ToolEnvironment.h"

#include <cstdlib>

namespace framewell {

namespace {

const char* nonEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

} // namespace

std::vector<std::string> toolEnvironment() {
    std::vector<std::string> entries{"PATH=/usr/bin:/bin:/usr/sbin:/sbin"};
    for (const char* name : {"HOME", "LOCPATH"}) {
        if (const char* value = nonEmpty(name)) {
            entries.push_back(std::string(name) + "=" + value);
        }
    }
    // The same precedence the C library gives the three when it picks the character set.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (const char* value = nonEmpty(name)) {
            entries.push_back(std::string("LC_CTYPE=") + value);
            break;
        }
    }
    return entries;
}

} // namespace framewell
