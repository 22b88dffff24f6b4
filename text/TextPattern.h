#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace framewell::text {

// `pattern` with each "{}" replaced, in order, by the next of `values`; a "{}" without a value is dropped.
// Only the pattern is searched, so a value that holds "{}" itself (an app's name) is inserted as it is.
std::string filled(std::string_view pattern, std::initializer_list<std::string_view> values);

} // namespace framewell::text
