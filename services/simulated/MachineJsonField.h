#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How the fields of a machine directory's JSON files are read and written, for MachineFiles.cpp, whose
// tables name the fields. A problem throws std::invalid_argument with a one-line reason.
namespace framewell::machinejson {

using nlohmann::json;

[[noreturn]] inline void fail(const std::string& reason) {
    throw std::invalid_argument(reason);
}

// A field's place, for messages: `where` is "application 2: " inside a list, empty at the top.
struct At {
    const std::string& where;
    const char* key;

    [[noreturn]] void fail(std::string_view problem) const {
        machinejson::fail(where + "\"" + key + "\" " + std::string(problem));
    }
};

// One field of an object in a machine's JSON file, read and written in one place. `read` is given the
// value, or null when the key is absent, and says what absence means; `write` gives the value to store,
// or nothing to leave the key out.
template <typename Record> struct Field {
    const char* key;
    void (*read)(const json* value, const At& at, Record& into);
    std::optional<json> (*write)(const Record& from);
};

template <typename Record>
void readFields(const json& object, std::span<const Field<Record>> fields, const std::string& where,
                Record& into) {
    for (const Field<Record>& field : fields) {
        auto it = object.find(field.key);
        field.read(it == object.end() ? nullptr : &*it, At{.where = where, .key = field.key}, into);
    }
}

template <typename Record> json writeFields(const Record& from, std::span<const Field<Record>> fields) {
    json object = json::object();
    for (const Field<Record>& field : fields) {
        if (std::optional<json> value = field.write(from)) {
            object[field.key] = std::move(*value);
        }
    }
    return object;
}

// A list of objects; `noun` names an entry in messages ("application 2: ...").
template <typename Record>
std::vector<Record> readList(const json& list, std::span<const Field<Record>> fields, const char* noun) {
    std::vector<Record> records;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        const std::string where = std::string(noun) + " " + std::to_string(i + 1) + ": ";
        if (!entry.is_object()) {
            fail(where + "expected an object");
        }
        Record record{};
        readFields(entry, fields, where, record);
        records.push_back(std::move(record));
    }
    return records;
}

template <typename Record>
json writeList(const std::vector<Record>& records, std::span<const Field<Record>> fields) {
    json list = json::array();
    for (const Record& record : records) {
        list.push_back(writeFields(record, fields));
    }
    return list;
}

// The values, each with what absence means where a field may be absent.

inline const json& required(const json* value, const At& at) {
    if (!value) {
        at.fail("is missing");
    }
    return *value;
}

// Null is not absence here: it is a value of the wrong type.
template <typename Int> Int integer(const json& value, const At& at) {
    if (!value.is_number_integer()) {
        at.fail("must be an integer");
    }
    if (value.is_number_unsigned()) {
        auto raw = value.get<std::uint64_t>();
        if (raw > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
            at.fail("is out of range");
        }
        return static_cast<Int>(raw);
    }
    auto raw = value.get<std::int64_t>();
    if (raw < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
        raw > static_cast<std::int64_t>(std::numeric_limits<Int>::max())) {
        at.fail("is out of range");
    }
    return static_cast<Int>(raw);
}

template <typename Int> Int integerOr(Int absent, const json* value, const At& at) {
    return value ? integer<Int>(*value, at) : absent;
}

// Absent and null both mean "no value".
inline std::optional<std::string> text(const json* value, const At& at) {
    if (!value || value->is_null()) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        at.fail("must be a string or null");
    }
    return value->get<std::string>();
}

inline json textValue(const std::optional<std::string>& value) {
    return value ? json(*value) : json(nullptr);
}

// Absent and null both mean false.
inline bool flag(const json* value, const At& at) {
    if (!value || value->is_null()) {
        return false;
    }
    if (!value->is_boolean()) {
        at.fail("must be true or false");
    }
    return value->get<bool>();
}

// One of a few names, each standing for a value of `Enum`; absent and null mean `absent`.
template <typename Enum, std::size_t count> struct Names {
    std::array<std::pair<Enum, std::string_view>, count> entries;

    Enum read(Enum absent, const json* value, const At& at) const {
        const std::optional<std::string> name = text(value, at);
        if (!name) {
            return absent;
        }
        for (const auto& [each, spelled] : entries) {
            if (spelled == *name) {
                return each;
            }
        }
        std::string choices;
        for (std::size_t i = 0; i < count; ++i) {
            choices += i == 0 ? "" : i + 1 == count ? " or " : ", ";
            choices += "\"" + std::string(entries[i].second) + "\"";
        }
        at.fail("must be " + choices);
    }
    json write(Enum value) const {
        for (const auto& [each, spelled] : entries) {
            if (each == value) {
                return std::string(spelled);
            }
        }
        return std::string(entries.back().second);
    }
};

} // namespace framewell::machinejson
