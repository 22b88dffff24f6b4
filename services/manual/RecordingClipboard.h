#pragma once

#include "services/Clipboard.h"

#include <optional>
#include <string>
#include <vector>

namespace framewell {

// A clipboard that remembers what was asked of it, for tests of code that copies. It behaves like a
// clipboard: clearContents() empties it, and a write that is set to fail leaves it empty.
class RecordingClipboard final : public Clipboard {
public:
    void clearContents() override {
        calls_.push_back("clear");
        contents_.reset();
    }
    bool setString(const std::string& text) override {
        calls_.push_back("setString");
        if (failWrites_) {
            return false;
        }
        contents_ = text;
        return true;
    }

    // What the clipboard holds now; nothing after a clear or a failed write.
    const std::optional<std::string>& contents() const { return contents_; }
    // "clear" and "setString" in call order.
    const std::vector<std::string>& calls() const { return calls_; }
    void setFailWrites(bool fail) { failWrites_ = fail; }
    // Stands for what another program put there.
    void preload(std::string text) { contents_ = std::move(text); }

private:
    std::optional<std::string> contents_;
    std::vector<std::string> calls_;
    bool failWrites_ = false;
};

} // namespace framewell
