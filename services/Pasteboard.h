#pragma once

#include <string>

namespace framewell {

// The desktop's general clipboard. Main thread.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    virtual void clearContents() = 0;
    // Places `text` as plain text; false when the write failed.
    virtual bool setString(const std::string& text) = 0;
};

} // namespace framewell
