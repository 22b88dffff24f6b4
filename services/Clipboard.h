#pragma once

#include <string>

namespace framewell {

// The desktop's general clipboard. Main thread.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void clearContents() = 0;
    // Places `text` as plain text; false when the write failed.
    virtual bool setString(const std::string& text) = 0;
};

} // namespace framewell
