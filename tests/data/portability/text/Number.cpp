/*
 * Writes numbers as text with to_chars, which ignores the locale and adds no terminating null.
 */
#include <charconv>
#include <format>
auto end = std::to_chars(first, last, value, std::chars_format::fixed, 1).ptr;
auto count = std::to_chars(first, last, 42).ptr;
