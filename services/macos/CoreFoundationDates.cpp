/*
 * Formats times with three CoreFoundation formatters, one for each pairing of date and time style.
 * make() hands each holder a recipe for its formatter, and format() borrows the current one
 * through with(). CoreFoundation's notices of a changed locale or time zone reach told(), which
 * passes them to noticed() and so to all three holders. A formatter that cannot be made is a null
 * pointer, and its texts come out empty.
 */
#include "CoreFoundationDates.h"

#include "AppleFrameworks.h"
#include "CoreFoundationText.h"

namespace framewell {

namespace {

// `observer` is the pointer given at registration, which is the CoreFoundationDates itself.
void told(CFNotificationCenterRef, void* observer, CFNotificationName, const void*, CFDictionaryRef) {
    static_cast<CoreFoundationDates*>(observer)->noticed();
}

} // namespace

// CFDateFormatter is not safe to change from two threads; RebuiltOnNotice serialises its uses.
class CoreFoundationDates::Formatter {
public:
    // Takes over the reference that CFDateFormatterCreate returned, which may be null; make()
    // checks for that through get().
    explicit Formatter(CFDateFormatterRef formatter) : formatter_(formatter) {}
    CFDateFormatterRef get() const { return formatter_.get(); }

private:
    Owned<CFDateFormatterRef> formatter_;
};

// The recipes read locale_ and zone_ through `this`, so these two members are declared, and
// therefore set, before the holders. Observing begins last, because noticed() uses all three
// holders.
CoreFoundationDates::CoreFoundationDates(std::optional<std::string> locale, std::optional<std::string> zone)
    : locale_(std::move(locale)), zone_(std::move(zone)),
      mediumDateShortTime_(make(kCFDateFormatterMediumStyle, kCFDateFormatterShortStyle)),
      shortTime_(make(kCFDateFormatterNoStyle, kCFDateFormatterShortStyle)),
      mediumTime_(make(kCFDateFormatterNoStyle, kCFDateFormatterMediumStyle)) {
    CFNotificationCenterRef centre = CFNotificationCenterGetLocalCenter();
    for (CFNotificationName name :
         {kCFLocaleCurrentLocaleDidChangeNotification, kCFTimeZoneSystemTimeZoneDidChangeNotification}) {
        CFNotificationCenterAddObserver(centre, this, &told, name, nullptr,
                                        CFNotificationSuspensionBehaviorDeliverImmediately);
    }
}

// The centre has only a bare pointer to this object, so both registrations must go before the
// members do.
CoreFoundationDates::~CoreFoundationDates() {
    CFNotificationCenterRef centre = CFNotificationCenterGetLocalCenter();
    for (CFNotificationName name :
         {kCFLocaleCurrentLocaleDidChangeNotification, kCFTimeZoneSystemTimeZoneDidChangeNotification}) {
        CFNotificationCenterRemoveObserver(centre, this, name, nullptr);
    }
}

void CoreFoundationDates::noticed() {
    for (Formatters* formatters : {mediumDateShortTime_.get(), shortTime_.get(), mediumTime_.get()}) {
        formatters->notice();
    }
}

std::unique_ptr<CoreFoundationDates::Formatters> CoreFoundationDates::make(int dateStyle,
                                                                           int timeStyle) const {
    // The recipe captures `this` and can run again after any notice, so the object must stay at
    // its address; the deleted copy operations see to that.
    return std::make_unique<Formatters>([this, dateStyle, timeStyle]() -> std::shared_ptr<Formatter> {
        Owned<CFLocaleRef> locale;
        if (locale_) {
            if (Owned<CFStringRef> name = CoreFoundationText::string(*locale_)) {
                locale = Owned<CFLocaleRef>(CFLocaleCreate(nullptr, name.get()));
            }
        } else {
            // Fetched inside the recipe, not once in the constructor, so that a rebuild picks up
            // the new region.
            locale = Owned<CFLocaleRef>(CFLocaleCopyCurrent());
        }
        // A fixed locale that cannot be made gives no formatter, not one in the user's locale.
        if (!locale) {
            return nullptr;
        }
        auto formatter = std::make_shared<Formatter>(
            CFDateFormatterCreate(nullptr, locale.get(), static_cast<CFDateFormatterStyle>(dateStyle),
                                  static_cast<CFDateFormatterStyle>(timeStyle)));
        if (formatter->get() == nullptr) {
            return nullptr;
        }
        if (zone_) {
            const Owned<CFStringRef> name = CoreFoundationText::string(*zone_);
            // The `true` lets abbreviations such as "GMT" be tried as well as full names. An
            // unknown zone gives no formatter, so no time is shown in the wrong zone.
            const Owned<CFTimeZoneRef> zone(name ? CFTimeZoneCreateWithName(nullptr, name.get(), true)
                                                 : nullptr);
            if (!zone) {
                return nullptr;
            }
            CFDateFormatterSetProperty(formatter->get(), kCFDateFormatterTimeZone, zone.get());
        }
        return formatter;
    });
}

// Empty when no formatter could be made, as a text that could not be formatted.
std::string CoreFoundationDates::format(Formatters& formatters, std::chrono::system_clock::time_point when) {
    const double unixSeconds = std::chrono::duration<double>(when.time_since_epoch()).count();
    return formatters.with([&](const std::shared_ptr<Formatter>& formatter) -> std::string {
        if (!formatter) {
            return {};
        }
        // CoreFoundation counts seconds from the start of 2001 in UTC, which is 978307200 in Unix
        // time: 978307260 becomes 60, one minute past midnight on 1 January 2001.
        const Owned<CFStringRef> text(CFDateFormatterCreateStringWithAbsoluteTime(
            nullptr, formatter->get(), unixSeconds - kCFAbsoluteTimeIntervalSince1970));
        return CoreFoundationText::utf8(text.get()).value_or(std::string());
    });
}

std::string CoreFoundationDates::mediumDateShortTime(std::chrono::system_clock::time_point when) const {
    return format(*mediumDateShortTime_, when);
}

std::string CoreFoundationDates::shortTime(std::chrono::system_clock::time_point when) const {
    return format(*shortTime_, when);
}

std::string CoreFoundationDates::mediumTime(std::chrono::system_clock::time_point when) const {
    return format(*mediumTime_, when);
}

} // namespace framewell
