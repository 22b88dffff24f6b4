/*
 * Translates between CoreFoundation objects and PreferencesDefaults::Value. Reading accepts a
 * boolean or a bounded array of strings and turns a value of another type into OtherType, while a
 * missing key gives nothing. Writing hands CFPreferences objects that this code owns only until
 * the call returns. setValue alone does not save to storage: the caller follows it with
 * synchronize.
 */
#include "PreferencesCalls.h"

#include "AppleFrameworks.h"
#include "CoreFoundationText.h"

namespace framewell {

namespace {

using Value = PreferencesDefaults::Value;

// A CFArray of at most maxTexts CFStrings of at most maxTextBytes each, as texts; anything else is of
// another type.
Value arrayValue(CFArrayRef array) {
    const CFIndex count = CFArrayGetCount(array);
    // Checked before the reserve: 4096 items pass, 4097 make the whole array another type.
    if (count < 0 || static_cast<std::size_t>(count) > PreferencesDefaults::maxTexts) {
        return PreferencesDefaults::OtherType{};
    }
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (CFIndex i = 0; i < count; ++i) {
        // A Get function lends its reference, so item is not wrapped in Owned and is valid only
        // while the array lives.
        const auto item = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(array, i));
        if (item == nullptr || CFGetTypeID(item) != CFStringGetTypeID()) {
            return PreferencesDefaults::OtherType{};
        }
        std::optional<std::string> text =
            CoreFoundationText::utf8(static_cast<CFStringRef>(item), PreferencesDefaults::maxTextBytes);
        if (!text) {
            return PreferencesDefaults::OtherType{};
        }
        texts.push_back(std::move(*text));
    }
    return texts;
}

} // namespace

std::optional<Value> PreferencesCalls::copyValue(const std::string& key, const std::string& domain) {
    const Owned<CFStringRef> keyString = CoreFoundationText::string(key);
    const Owned<CFStringRef> domainString = CoreFoundationText::string(domain);
    if (!keyString || !domainString) {
        return std::nullopt;
    }
    const Owned<CFPropertyListRef> value(CFPreferencesCopyAppValue(keyString.get(), domainString.get()));
    if (!value) {
        return std::nullopt;
    }
    // CFBoolean and CFNumber have different type IDs, so a stored number 1 comes back as
    // OtherType, not as true.
    const CFTypeID type = CFGetTypeID(value.get());
    if (type == CFBooleanGetTypeID()) {
        return CFBooleanGetValue(static_cast<CFBooleanRef>(value.get())) != 0;
    }
    if (type == CFArrayGetTypeID()) {
        return arrayValue(static_cast<CFArrayRef>(value.get()));
    }
    return PreferencesDefaults::OtherType{};
}

void PreferencesCalls::setValue(const std::string& key, const Value& value, const std::string& domain) {
    const Owned<CFStringRef> keyString = CoreFoundationText::string(key);
    const Owned<CFStringRef> domainString = CoreFoundationText::string(domain);
    if (!keyString || !domainString) {
        return;
    }
    if (const bool* flag = std::get_if<bool>(&value)) {
        CFPreferencesSetAppValue(keyString.get(), *flag ? kCFBooleanTrue : kCFBooleanFalse,
                                 domainString.get());
        return;
    }
    const auto* texts = std::get_if<std::vector<std::string>>(&value);
    // OtherType has nothing to store, so the key keeps its present value.
    if (texts == nullptr) {
        return;
    }
    // Keeps the strings alive while items holds their bare pointers. The array's callbacks then
    // retain them for themselves.
    std::vector<Owned<CFStringRef>> strings;
    std::vector<const void*> items;
    for (const std::string& text : *texts) {
        strings.push_back(CoreFoundationText::string(text));
        if (!strings.back()) {
            return; // not UTF-8: the write is dropped, as one that could not be stored
        }
        items.push_back(strings.back().get());
    }
    const Owned<CFArrayRef> array(
        CFArrayCreate(nullptr, items.data(), static_cast<CFIndex>(items.size()), &kCFTypeArrayCallBacks));
    // A null value would tell CFPreferences to remove the key, so a failed creation must not get
    // through. An empty list still makes an array, and is stored as one.
    if (array) {
        CFPreferencesSetAppValue(keyString.get(), array.get(), domainString.get());
    }
}

bool PreferencesCalls::synchronize(const std::string& domain) {
    const Owned<CFStringRef> domainString = CoreFoundationText::string(domain);
    return domainString && CFPreferencesAppSynchronize(domainString.get()) != 0;
}

} // namespace framewell
