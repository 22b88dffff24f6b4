#pragma once

#include <string>
#include <string_view>

namespace framewell::text {

// The JSON library's message for a file it could not parse, as a few words for a one-line error:
// "[json.exception.parse_error.101] parse error at line 1, column 2: ..." becomes
// "invalid JSON (parse error at line 1, column 2: ...)", its line breaks turned into spaces.
std::string jsonProblem(std::string_view libraryMessage);

} // namespace framewell::text
