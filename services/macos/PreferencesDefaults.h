#pragma once

#include "services/UserDefaults.h"

#include <cstddef>
#include <map>
#include <memory>
#include <variant>

namespace framewell {

// Settings in one CFPreferences application domain, on the contract of UserDefaults. The domain is named
// (the bundle's identifier), never "the current application": that would be the tray app's bundle in the
// tray and the executable's name for a framewell run outside the bundle, and the two would keep different
// muted names. What is asked of CoreFoundation goes through Calls (PreferencesCalls.cpp on a Mac); what is
// made of it is here.
//
// Values are what CoreFoundation stores: a CFBoolean is a bool, a CFArray of CFStrings is an array of
// texts, and anything else (a number, a text, an array holding something else or more than the bounds
// below, a string that is not Unicode) is another type, which reads as absent and stays stored until the
// key is set.
class PreferencesDefaults final : public UserDefaults {
public:
    static constexpr const char* bundleIdentifier = "com.veldtcraft.framewell";
    // What an array of texts may hold and still be read as one.
    static constexpr std::size_t maxTexts = 4096;
    static constexpr std::size_t maxTextBytes = 4096;

    struct OtherType {
        bool operator==(const OtherType&) const = default;
    };
    using Value = std::variant<bool, std::vector<std::string>, OtherType>;

    class Calls {
    public:
        virtual ~Calls() = default;
        // CFPreferencesCopyAppValue: nothing when the key holds no value.
        virtual std::optional<Value> copyValue(const std::string& key, const std::string& domain) = 0;
        // CFPreferencesSetAppValue with a bool or an array of texts.
        virtual void setValue(const std::string& key, const Value& value, const std::string& domain) = 0;
        // CFPreferencesAppSynchronize: writes what was set, and reads what is stored now.
        virtual bool synchronize(const std::string& domain) = 0;
    };

    explicit PreferencesDefaults(std::unique_ptr<Calls> calls, std::string domain = bundleIdentifier);

    bool hasValue(const std::string& key) const override;
    std::optional<bool> boolValue(const std::string& key) const override;
    std::optional<std::vector<std::string>> stringArrayValue(const std::string& key) const override;
    void setBool(const std::string& key, bool value) override;
    void setStringArray(const std::string& key, const std::vector<std::string>& value) override;
    // Reads again, from storage, every key read or written here, and compares it with what it held then.
    bool changedElsewhere() const override;

private:
    using Seen = std::map<std::string, std::optional<Value>>;

    std::optional<Value> read(const std::string& key) const;
    void write(const std::string& key, Value value);
    Seen readAll(const Seen& keys) const;

    std::unique_ptr<Calls> calls_;
    std::string domain_;
    // What each key held when this object last read or wrote any of them.
    mutable Seen seen_;
};

} // namespace framewell
