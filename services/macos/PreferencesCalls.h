#pragma once

#include "PreferencesDefaults.h"

namespace framewell {

// PreferencesDefaults' calls on a Mac: CFPreferences' application values (cfprefsd keeps them, and writes
// ~/Library/Preferences/DOMAIN.plist). Thread safe, as CFPreferences is.
class PreferencesCalls final : public PreferencesDefaults::Calls {
public:
    std::optional<PreferencesDefaults::Value> copyValue(const std::string& key,
                                                        const std::string& domain) override;
    void setValue(const std::string& key, const PreferencesDefaults::Value& value,
                  const std::string& domain) override;
    bool synchronize(const std::string& domain) override;
};

} // namespace framewell
