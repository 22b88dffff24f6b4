/*
 * Condenses a snapshot into the single JSON line that a waybar custom module reads. waybarLine
 * first has barState reduce the snapshot to one state, which then decides the short text and
 * supplies both the class and the alt name. The tooltip is built from the snapshot itself,
 * independent of that state. Fixed wording comes from the snapshot's own words table.
 */
#include "WaybarLine.h"

#include "DiagnosisWords.h"
#include "JsonDump.h"
#include "text/TextPattern.h"
#include "text/UnicodeText.h"

namespace framewell {

namespace {

// Pango reads & and < as markup; > and the quotes are escaped too, as its own escaping does.
std::string markupEscaped(std::string_view text) {
    // Works in one pass, so the ampersands it inserts are not escaped again: "a<b" becomes
    // "a&lt;b". Escaping a text twice would show the entities to the user. Bytes of multi-byte
    // UTF-8 characters match no case and pass through unchanged.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string barText(const DiagnosticSnapshot& s, BarState state) {
    const DiagnosisWords& w = s.words();
    switch (state) {
    case BarState::clear:
        return {};
    case BarState::unchecked:
        return std::string(w.barUncheckedText);
    case BarState::watch:
    case BarState::blocking:
        break;
    }
    // Two active findings and one display issue give "3"; standby findings are not counted. The
    // count can be 0 in the watch state, for example when only a screen cast is running, and a
    // word then takes its place.
    const std::size_t count = s.activeFindings.size() + s.displayIssues.size();
    return count > 0 ? std::to_string(count) : std::string(w.barCheckText);
}

std::string tooltip(const DiagnosticSnapshot& s) {
    const DiagnosisWords& w = s.words();
    std::string lines = markupEscaped(s.summaryHeadline());
    // The line feed is added outside the escaped text, so it remains the separator between
    // entries. An empty text adds no blank line.
    auto add = [&lines](const std::string& line) {
        if (!line.empty()) {
            lines += "\n" + markupEscaped(text::printable(line));
        }
    };
    add(s.summaryNote());
    if (auto casting = s.screenCastText()) {
        add(*casting);
    }
    for (const CulpritFinding& f : s.activeFindings) {
        add(text::filled(w.barTooltipLine, {f.name, f.plainExplanation}));
    }
    for (const DisplayIssue& issue : s.displayIssues) {
        add(text::filled(w.barTooltipLine, {issue.title, issue.detail}));
    }
    // Standby findings come last and show their headline, where active ones show their
    // explanation.
    for (const CulpritFinding& f : s.standbyFindings) {
        add(text::filled(w.barTooltipLine, {f.name, f.headline}));
    }
    return lines;
}

} // namespace

BarState barState(const DiagnosticSnapshot& s) {
    switch (s.overall) {
    case WatchSeverity::clear:
        return BarState::clear;
    case WatchSeverity::blocking:
        return BarState::blocking;
    case WatchSeverity::watch:
        break;
    }
    // A missing reading and a reading without casts both count as no casting.
    const bool casting = s.screenCasts && !s.screenCasts->casts.empty();
    const bool found =
        s.captureDaemonBusy || casting || !s.activeFindings.empty() || !s.displayIssues.empty();
    // Standby findings alone do not make a watch: with the daemon idle, no casts, no active
    // findings and no display issues, the state is unchecked.
    return found ? BarState::watch : BarState::unchecked;
}

std::string_view barStateName(BarState state) {
    switch (state) {
    case BarState::clear:
        return "clear";
    case BarState::watch:
        return "watch";
    case BarState::blocking:
        return "blocking";
    case BarState::unchecked:
        break;
    }
    return "unchecked";
}

std::string waybarLine(const DiagnosticSnapshot& s) {
    const BarState state = barState(s);
    const std::string name(barStateName(state));
    const nlohmann::ordered_json line{
        {"text", barText(s, state)},
        {"tooltip", tooltip(s)},
        {"class", name},
        {"alt", name},
    };
    // The -1 asks for output without indentation, as for JsonLayout::oneLine in snapshotJson.
    return dumpJson(line, -1);
}

} // namespace framewell
