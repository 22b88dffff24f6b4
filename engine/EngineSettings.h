#pragma once

#include "EngineProperty.h"
#include "services/UserDefaults.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace framewell {

// The engine's persisted settings, hide-when-clear, the muted names and whether to notify when something
// starts capturing, in the user defaults (and whether the interface's first-run hint was answered, which
// nothing observes). They are
// read once at construction, without telling anyone and without writing anything back, so a key is first
// written when the user first changes that setting; every assignment after that tells the observers,
// stores the value and writes it. Main thread.
//
// The settings may be edited by hand while the program runs. followStored() takes such an edit over: each
// setting that now reads differently is assigned (its observers told first) and nothing is written, so a
// write that follows merges the edit instead of undoing it. The setters follow before they write.
class EngineSettings {
public:
    using WillChange = std::function<void(EngineProperty)>;

    EngineSettings(std::shared_ptr<UserDefaults> defaults, WillChange willChange);

    bool quietWhenClear() const { return quietWhenClear_; }
    const std::set<std::string>& mutedNames() const { return mutedNames_; }
    bool notifyWhenCapturing() const { return notifyWhenCapturing_; }

    void setQuietWhenClear(bool value);
    void setMutedNames(std::set<std::string> names);
    void setNotifyWhenCapturing(bool value);

    // Whether the first-run hint was answered: read from the stored settings at each call (absent, or not
    // a boolean: not yet), written only by markFirstRunHintShown, and never observed.
    bool firstRunHintShown() const;
    void markFirstRunHintShown();

    void followStored();

private:
    bool storedQuietWhenClear() const;
    std::set<std::string> storedMutedNames() const;
    bool storedNotifyWhenCapturing() const;

    std::shared_ptr<UserDefaults> defaults_;
    WillChange willChange_;
    bool quietWhenClear_;
    std::set<std::string> mutedNames_;
    bool notifyWhenCapturing_;
};

} // namespace framewell
