/*
 * Shortens a JSON library's error for one-line display; a message without the bracketed prefix is
 * kept whole apart from its line breaks.
 */
#include "JsonProblem.h"

namespace framewell::text {

std::string jsonProblem(std::string_view libraryMessage) {
    if (auto close = libraryMessage.find("] ");
        libraryMessage.starts_with("[json.exception") && close != std::string_view::npos) {
        libraryMessage.remove_prefix(close + 2);
    }
    std::string message(libraryMessage);
    for (char& c : message) {
        // A CR LF pair becomes two spaces.
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return "invalid JSON (" + message + ")";
}

} // namespace framewell::text
