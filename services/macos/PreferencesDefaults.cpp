/*
 * Keeps settings as typed values and remembers in seen_ what each key used so far held. Every read
 * and write adds its key to that map and refreshes the whole map from calls_; the typed getters
 * then pick the alternative they want. changedElsewhere compares the map with storage.
 */
#include "PreferencesDefaults.h"

namespace framewell {

PreferencesDefaults::PreferencesDefaults(std::unique_ptr<Calls> calls, std::string domain)
    : calls_(std::move(calls)), domain_(std::move(domain)) {
}

PreferencesDefaults::Seen PreferencesDefaults::readAll(const Seen& keys) const {
    Seen now;
    for (const auto& [key, value] : keys) {
        now[key] = calls_->copyValue(key, domain_);
    }
    return now;
}

std::optional<PreferencesDefaults::Value> PreferencesDefaults::read(const std::string& key) const {
    // Adds the key with an empty value if it is new, because readAll asks only for keys already in
    // the map.
    seen_[key];
    seen_ = readAll(seen_);
    return seen_[key];
}

void PreferencesDefaults::write(const std::string& key, Value value) {
    calls_->setValue(key, value, domain_);
    // Saved before the map is refreshed, so that this object's own write does not count as a
    // change from elsewhere.
    calls_->synchronize(domain_);
    seen_[key];
    seen_ = readAll(seen_);
}

bool PreferencesDefaults::hasValue(const std::string& key) const {
    return read(key).has_value();
}

std::optional<bool> PreferencesDefaults::boolValue(const std::string& key) const {
    const std::optional<Value> value = read(key);
    if (value && std::holds_alternative<bool>(*value)) {
        return std::get<bool>(*value);
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> PreferencesDefaults::stringArrayValue(const std::string& key) const {
    std::optional<Value> value = read(key);
    if (value && std::holds_alternative<std::vector<std::string>>(*value)) {
        return std::get<std::vector<std::string>>(std::move(*value));
    }
    return std::nullopt;
}

void PreferencesDefaults::setBool(const std::string& key, bool value) {
    write(key, value);
}

void PreferencesDefaults::setStringArray(const std::string& key, const std::vector<std::string>& value) {
    write(key, value);
}

// Before the first read everything is still to be read, as after a change.
bool PreferencesDefaults::changedElsewhere() const {
    if (seen_.empty()) {
        return true;
    }
    // Without this, copyValue could answer from cached values. seen_ stays as it was, so a
    // difference is reported again until the next read or write.
    calls_->synchronize(domain_);
    return readAll(seen_) != seen_;
}

} // namespace framewell
