/*
 * Keeps three settings in memory in step with the user defaults. The stored readers decide what an
 * absent or mistyped key means, and serve both construction and followStored, so the two agree.
 * Each setter runs in a fixed order: take over outside edits, announce, assign, write. The
 * announcement precedes the assignment, so an observer that reads the setting during the callback
 * still sees the old value.
 */
#include "EngineSettings.h"

#include <vector>

namespace framewell {

namespace {

constexpr const char* quietWhenClearKey = "framewell.quietWhenClear";
constexpr const char* mutedNamesKey = "framewell.mutedNames";
constexpr const char* hintShownKey = "framewell.hintShown";
constexpr const char* notifyKey = "framewell.notifyWhenCapturing";

} // namespace

// The stored readers use defaults_, so it must stay declared before the settings: members are
// initialised in declaration order.
EngineSettings::EngineSettings(std::shared_ptr<UserDefaults> defaults, WillChange willChange)
    : defaults_(std::move(defaults)), willChange_(std::move(willChange)),
      quietWhenClear_(storedQuietWhenClear()), mutedNames_(storedMutedNames()),
      notifyWhenCapturing_(storedNotifyWhenCapturing()) {
}

// A stored false is honoured; an absent key, or one holding a value of another type, means true.
bool EngineSettings::storedQuietWhenClear() const {
    return defaults_->boolValue(quietWhenClearKey).value_or(true);
}

// Something other than an array of texts reads as an empty set, and stays stored until the next write.
std::set<std::string> EngineSettings::storedMutedNames() const {
    auto names = defaults_->stringArrayValue(mutedNamesKey);
    return names ? std::set<std::string>(names->begin(), names->end()) : std::set<std::string>();
}

// As hide-when-clear: on unless a stored boolean says otherwise.
bool EngineSettings::storedNotifyWhenCapturing() const {
    return defaults_->boolValue(notifyKey).value_or(true);
}

void EngineSettings::followStored() {
    if (!defaults_->changedElsewhere()) {
        return;
    }
    // Each setting is compared with the held value, so an edit to one key announces that property
    // alone.
    if (bool quiet = storedQuietWhenClear(); quiet != quietWhenClear_) {
        willChange_(EngineProperty::quietWhenClear);
        quietWhenClear_ = quiet;
    }
    if (std::set<std::string> muted = storedMutedNames(); muted != mutedNames_) {
        willChange_(EngineProperty::mutedNames);
        mutedNames_ = std::move(muted);
    }
    if (bool notify = storedNotifyWhenCapturing(); notify != notifyWhenCapturing_) {
        willChange_(EngineProperty::notifyWhenCapturing);
        notifyWhenCapturing_ = notify;
    }
}

void EngineSettings::setQuietWhenClear(bool value) {
    followStored();
    willChange_(EngineProperty::quietWhenClear);
    quietWhenClear_ = value;
    defaults_->setBool(quietWhenClearKey, value);
}

// The given set replaces the stored one whole. A caller changing a single name therefore follows
// first and starts from mutedNames(), as FramewellEngine::mute does: with {A} held and {A, B}
// stored, muting C writes {A, B, C}.
void EngineSettings::setMutedNames(std::set<std::string> names) {
    followStored();
    willChange_(EngineProperty::mutedNames);
    mutedNames_ = std::move(names);
    defaults_->setStringArray(mutedNamesKey,
                              std::vector<std::string>(mutedNames_.begin(), mutedNames_.end()));
}

void EngineSettings::setNotifyWhenCapturing(bool value) {
    followStored();
    willChange_(EngineProperty::notifyWhenCapturing);
    notifyWhenCapturing_ = value;
    defaults_->setBool(notifyKey, value);
}

bool EngineSettings::firstRunHintShown() const {
    return defaults_->boolValue(hintShownKey).value_or(false);
}

void EngineSettings::markFirstRunHintShown() {
    // This may announce edits to the other settings, though the hint itself is announced to no
    // one.
    followStored();
    defaults_->setBool(hintShownKey, true);
}

} // namespace framewell
