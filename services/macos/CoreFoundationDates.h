#pragma once

#include "RebuiltOnNotice.h"
#include "services/DateFormatter.h"

#include <memory>
#include <optional>
#include <string>

namespace framewell {

// Dates in the user's region through CFDateFormatter: the locale of System Settings > General > Language &
// Region (a region whose formats differ from the language's included) and the system's time zone, which
// an app started from Finder has no LANG or TZ to tell. CoreFoundation keeps the current locale and zone
// until it notices a change (kCFLocaleCurrentLocaleDidChangeNotification,
// kCFTimeZoneSystemTimeZoneDidChangeNotification on the local centre); each formatter is made again at its
// first use after either notice. Any thread.
class CoreFoundationDates final : public DateFormatter {
public:
    // The user's locale and the system's zone; or, for a test, a fixed locale ("en_US") and zone
    // ("Europe/Berlin").
    explicit CoreFoundationDates(std::optional<std::string> locale = std::nullopt,
                                 std::optional<std::string> zone = std::nullopt);
    ~CoreFoundationDates() override;
    CoreFoundationDates(const CoreFoundationDates&) = delete;
    CoreFoundationDates& operator=(const CoreFoundationDates&) = delete;

    std::string mediumDateShortTime(std::chrono::system_clock::time_point when) const override;
    std::string shortTime(std::chrono::system_clock::time_point when) const override;
    std::string mediumTime(std::chrono::system_clock::time_point when) const override;

    // Either setting changed.
    void noticed();

private:
    class Formatter;
    using Formatters = RebuiltOnNotice<std::shared_ptr<Formatter>>;
    // Styles as CFDateFormatterStyle's values: 0 none, 1 short, 2 medium.
    std::unique_ptr<Formatters> make(int dateStyle, int timeStyle) const;
    static std::string format(Formatters& formatters, std::chrono::system_clock::time_point when);

    std::optional<std::string> locale_;
    std::optional<std::string> zone_;
    std::unique_ptr<Formatters> mediumDateShortTime_;
    std::unique_ptr<Formatters> shortTime_;
    std::unique_ptr<Formatters> mediumTime_;
};

} // namespace framewell
