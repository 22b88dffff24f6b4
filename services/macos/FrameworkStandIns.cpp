// Stand-ins for the contracts that need Apple's frameworks (MacFrameworks.h), for a build that has
// libSystem alone: the Darwin cross build, which checks that everything else compiles and links for the
// Mac. Each one answers the way the program answers when it could not look, never with an all clear, and
// the framework backends of docs/macos.md take their places one by one.
#include "MacFrameworks.h"

#include "services/posix/HeadlessDesktop.h"

#include <ctime>
#include <string>
#include <time.h>

namespace framewell {

namespace {

// No CFPreferences: nothing is stored and every write is dropped, as the contract allows of a write that
// cannot be stored. The settings read as their defaults on every start.
class DefaultsThatKeepNothing final : public UserDefaults {
public:
    bool hasValue(const std::string&) const override { return false; }
    std::optional<bool> boolValue(const std::string&) const override { return std::nullopt; }
    std::optional<std::vector<std::string>> stringArrayValue(const std::string&) const override {
        return std::nullopt;
    }
    void setBool(const std::string&, bool) override {}
    void setStringArray(const std::string&, const std::vector<std::string>&) override {}
    bool changedElsewhere() const override { return false; }
};

// No CFDateFormatter: the local time in one fixed form, the medium date and short time of US English
// ("Dec 19, 2026, 2:05 PM", "2:05 PM", with seconds "2:05:09 PM"), whatever the region.
class FixedFormDates final : public DateFormatter {
public:
    std::string mediumDateShortTime(std::chrono::system_clock::time_point when) const override {
        static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        const std::tm parts = local(when);
        return std::string(months[parts.tm_mon]) + " " + std::to_string(parts.tm_mday) + ", " +
               std::to_string(parts.tm_year + 1900) + ", " + time(parts);
    }
    std::string shortTime(std::chrono::system_clock::time_point when) const override {
        return time(local(when));
    }
    std::string mediumTime(std::chrono::system_clock::time_point when) const override {
        return time(local(when), true);
    }

private:
    static std::tm local(std::chrono::system_clock::time_point when) {
        const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
        ::tzset(); // the zone as it is now, not as it was at the first call
        std::tm parts{};
        if (::localtime_r(&seconds, &parts) == nullptr) {
            ::gmtime_r(&seconds, &parts);
        }
        return parts;
    }
    static std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }
    static std::string time(const std::tm& parts, bool seconds = false) {
        const int hour = parts.tm_hour % 12 == 0 ? 12 : parts.tm_hour % 12;
        const char* half = parts.tm_hour < 12 ? " AM" : " PM";
        return std::to_string(hour) + ":" + twoDigits(parts.tm_min) +
               (seconds ? ":" + twoDigits(parts.tm_sec) : "") + half;
    }
};

// No ServiceManagement: there is no login item to register, and the status says so.
class NoLoginItem final : public LoginItem {
public:
    LoginItemStatus status() const override { return LoginItemStatus::notFound; }
    bool registerItem() override { return false; }
    bool unregisterItem() override { return false; }
};

} // namespace

// No NSWorkspace and no CoreGraphics: a desktop that cannot be asked. Findings are named from the catalog
// by their process names, a quit goes through the checked signal, and every display list fails, so that
// mirroring shows as not checked rather than as absent.
std::shared_ptr<Workspace> MacFrameworks::workspace() {
    return std::make_shared<HeadlessWorkspace>();
}

std::shared_ptr<DisplayServices> MacFrameworks::displays() {
    return std::make_shared<HeadlessDisplays>();
}

std::shared_ptr<UserDefaults> MacFrameworks::defaults() {
    return std::make_shared<DefaultsThatKeepNothing>();
}

std::shared_ptr<DateFormatter> MacFrameworks::dates() {
    return std::make_shared<FixedFormDates>();
}

std::shared_ptr<LoginItem> MacFrameworks::loginItem() {
    return std::make_shared<NoLoginItem>();
}

// No AppKit, no Qt: this build has no tray app to start.
std::optional<std::string> MacFrameworks::graphicalSessionUnavailable() {
    return "this build has no tray app (it was made without Apple's frameworks); --report works";
}

} // namespace framewell
