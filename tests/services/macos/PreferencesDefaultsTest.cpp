/*
 * Runs PreferencesDefaults against an in-memory preference store with two layers, so that the
 * tests can tell a value that was merely set from one that was synchronised. A set lands in the
 * pending layer, a synchronise moves it to the stored layer, and a read looks at pending before
 * stored. Each test owns the Store, and the object under test owns a StoreCalls that refers to it,
 * so the Store has to be declared first. Tests play another process by editing the store's maps
 * directly.
 */
#include "services/macos/PreferencesDefaults.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace framewell {
namespace {

using Value = PreferencesDefaults::Value;

// One user's preferences as cfprefsd keeps them: what is stored, per domain, and what each process has
// set but not yet synchronised.
struct Store {
    // The outer key is the domain, the inner one the preference's own key.
    std::map<std::string, std::map<std::string, Value>> stored;
    std::map<std::string, std::map<std::string, Value>> pending;
    // Reads, sets and synchronises all add to this set, so one comparison shows that no other
    // domain was touched.
    std::set<std::string> domainsAsked;
    int synchronised = 0;
};

class StoreCalls final : public PreferencesDefaults::Calls {
public:
    explicit StoreCalls(Store& store) : store_(store) {}
    std::optional<Value> copyValue(const std::string& key, const std::string& domain) override {
        store_.domainsAsked.insert(domain);
        // A pending value hides the stored one. operator[] makes an empty map for a domain not
        // seen before, and map nodes do not move, so both pointers hold.
        for (const auto* layer : {&store_.pending[domain], &store_.stored[domain]}) {
            if (auto it = layer->find(key); it != layer->end()) {
                return it->second;
            }
        }
        return std::nullopt;
    }
    void setValue(const std::string& key, const Value& value, const std::string& domain) override {
        store_.domainsAsked.insert(domain);
        store_.pending[domain][key] = value;
    }
    bool synchronize(const std::string& domain) override {
        store_.domainsAsked.insert(domain);
        ++store_.synchronised;
        // Merged key by key: stored keys that have nothing pending stay. Without the clear
        // afterwards, old pending values would hide later edits of the stored layer.
        for (auto& [key, value] : store_.pending[domain]) {
            store_.stored[domain][key] = value;
        }
        store_.pending[domain].clear();
        return true;
    }

private:
    Store& store_;
};

const std::string domain = "com.veldtcraft.framewell";

// The tray app in its bundle and a framewell run from a shell are different "current applications": both
// must use the bundle's domain, so that both see the same muted names.
TEST(PreferencesDefaults, KeepsEveryValueInTheBundlesDomain) {
    Store store;
    PreferencesDefaults defaults(std::make_unique<StoreCalls>(store));
    defaults.setStringArray("framewell.mutedNames", {"Zoom", "OBS"});
    defaults.setBool("framewell.quietWhenClear", false);
    // Looked up in the stored layer itself, since a read through the object would be satisfied by
    // a pending value too.
    EXPECT_EQ(store.stored[domain]["framewell.mutedNames"], Value(std::vector<std::string>{"Zoom", "OBS"}));
    EXPECT_EQ(store.stored[domain]["framewell.quietWhenClear"], Value(false));
    EXPECT_TRUE(store.pending[domain].empty()) << "each write is synchronised, or it may never be stored";
    EXPECT_EQ(defaults.boolValue("framewell.quietWhenClear"), false);
    EXPECT_EQ(store.domainsAsked, std::set<std::string>{domain});
}

TEST(PreferencesDefaults, AValueOfAnotherTypeReadsAsAbsentAndStaysStored) {
    Store store;
    store.stored[domain] = {
        {"framewell.quietWhenClear", PreferencesDefaults::OtherType{}}, // written as a number: -int 0
        {"framewell.mutedNames", true},
    };
    PreferencesDefaults defaults(std::make_unique<StoreCalls>(store));
    EXPECT_TRUE(defaults.hasValue("framewell.quietWhenClear"));
    EXPECT_EQ(defaults.boolValue("framewell.quietWhenClear"), std::nullopt);
    EXPECT_TRUE(defaults.hasValue("framewell.mutedNames"));
    EXPECT_EQ(defaults.stringArrayValue("framewell.mutedNames"), std::nullopt);
    EXPECT_FALSE(defaults.hasValue("framewell.hintShown"));
    EXPECT_EQ(store.stored[domain]["framewell.quietWhenClear"], Value(PreferencesDefaults::OtherType{}));
    EXPECT_EQ(store.stored[domain]["framewell.mutedNames"], Value(true));
}

// `defaults write com.veldtcraft.framewell ...`, or the other program of the two, changes what is stored.
TEST(PreferencesDefaults, TellsOfAChangeFromElsewhereUntilItIsRead) {
    Store store;
    PreferencesDefaults defaults(std::make_unique<StoreCalls>(store));
    EXPECT_TRUE(defaults.changedElsewhere()) << "nothing read yet";
    EXPECT_EQ(defaults.stringArrayValue("framewell.mutedNames"), std::nullopt);
    EXPECT_EQ(defaults.boolValue("framewell.hintShown"), std::nullopt);
    EXPECT_FALSE(defaults.changedElsewhere());

    defaults.setBool("framewell.quietWhenClear", true);
    EXPECT_FALSE(defaults.changedElsewhere()) << "its own write is no change from elsewhere";

    // Goes past setValue, as a write by another process would.
    store.stored[domain]["framewell.hintShown"] = true;
    EXPECT_TRUE(defaults.changedElsewhere());
    EXPECT_TRUE(defaults.changedElsewhere()) << "until read";
    // The key read here is not the one that changed: reading the muted names settles the change of
    // hintShown as well.
    EXPECT_EQ(defaults.stringArrayValue("framewell.mutedNames"), std::nullopt);
    EXPECT_FALSE(defaults.changedElsewhere()) << "a read takes in every key's new value";
    EXPECT_EQ(defaults.boolValue("framewell.hintShown"), true);

    const int before = store.synchronised;
    // A read would find this pending value without any synchronise, so it is the counter below,
    // not the returned true, that proves one took place.
    store.pending[domain]["framewell.mutedNames"] = std::vector<std::string>{"Zoom"};
    EXPECT_TRUE(defaults.changedElsewhere());
    EXPECT_GT(store.synchronised, before) << "what is stored now is read from storage";
}

} // namespace
} // namespace framewell
