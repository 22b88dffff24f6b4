#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace framewell {

// `value` as JSON text that is safe to print on a terminal and parses back to the same strings: texts that
// are not valid UTF-8 (a desktop entry's name, say) have U+FFFD in place of the bad bytes instead of
// raising, and DEL and the C1 controls are escaped as well as the C0 ones. Indented by `indent` spaces, or
// all on one line when `indent` is -1. For the model's JSON writers only (the library links the JSON
// library privately).
std::string dumpJson(const nlohmann::ordered_json& value, int indent);

} // namespace framewell
