/*
 * Turns the changes of one scan into at most one desktop notice. captureNotice() collects a line
 * for each change worth telling, looking up findings and display issues in the current snapshot,
 * and drops what is muted. It then asks captureState() for a text key of the whole current state
 * and gives up if the notice still showing has the same key. Only after that are the headline and
 * body filled in.
 */
#include "CaptureNotice.h"

#include "text/TextPattern.h"
#include "text/UnicodeText.h"

#include <algorithm>

namespace framewell {

namespace {

using Kind = MachineChange::Kind;

// Returns a pointer into the snapshot, valid only while its findings stay unchanged, or null when
// no active finding has that name.
const CulpritFinding* activeFinding(const DiagnosticSnapshot& s, const std::string& name) {
    auto found = std::find_if(s.activeFindings.begin(), s.activeFindings.end(),
                              [&name](const CulpritFinding& f) { return f.name == name; });
    return found == s.activeFindings.end() ? nullptr : &*found;
}

const DisplayIssue* issue(const DiagnosticSnapshot& s, const std::string& id) {
    auto found = std::find_if(s.displayIssues.begin(), s.displayIssues.end(),
                              [&id](const DisplayIssue& i) { return i.id == id; });
    return found == s.displayIssues.end() ? nullptr : &*found;
}

} // namespace

std::string captureState(const DiagnosticSnapshot& now, const std::set<std::string>& muted) {
    // The set sorts and removes duplicates, so neither the order of findings nor two casts to one
    // app alters the state. With an overall value of 2, active apps B and A and a cast to A, the
    // result is "2", "app:A", "app:B" and "cast:A", joined by line breaks.
    std::set<std::string> parts;
    for (const CulpritFinding& f : now.activeFindings) {
        if (!muted.contains(f.name)) {
            parts.insert("app:" + f.name);
        }
    }
    if (now.screenCasts) {
        for (const ScreenCast& cast : now.screenCasts->casts) {
            const std::string app = DiagnosticSnapshot::castApp(cast, now.words());
            if (!muted.contains(app)) {
                parts.insert("cast:" + app);
            }
        }
    }
    // Mutes name apps, so display issues and the daemon are added without checking them.
    for (const DisplayIssue& i : now.displayIssues) {
        parts.insert("display:" + i.id);
    }
    if (now.captureDaemonBusy) {
        parts.insert("daemon");
    }
    // The verdict is taken as it stands, even when the findings behind it are muted.
    std::string state = std::to_string(static_cast<int>(now.overall));
    for (const std::string& part : parts) {
        state += "\n" + part;
    }
    return state;
}

std::optional<CaptureNotice> captureNotice(const std::vector<MachineChange>& changes,
                                           const DiagnosticSnapshot& now, const std::set<std::string>& muted,
                                           const std::optional<std::string>& showing, bool enabled,
                                           const InterfaceWords& words) {
    if (!enabled) {
        return std::nullopt;
    }
    CaptureNotice notice;
    // In the order a reader takes them in: the apps and what they do, then the casts, the displays, the
    // daemon.
    std::vector<std::string> apps;
    std::vector<std::string> casts;
    std::vector<std::string> others;
    for (const MachineChange& change : changes) {
        switch (change.kind) {
        case Kind::findingAppeared:
        case Kind::findingBecameActive:
            // A finding that appeared without being active is not found here and adds no line.
            if (const CulpritFinding* f = activeFinding(now, change.subject); f && !muted.contains(f->name)) {
                apps.push_back(text::filled(words.noticeLine, {f->name, f->plainExplanation}));
                // The first unmuted app in the order of `changes` is kept; a notice of casts,
                // displays or the daemon alone leaves both fields empty.
                if (!notice.app) {
                    notice.app = f->name;
                    notice.appId = f->bundleId;
                }
            }
            break;
        case Kind::screenCastStarted:
            // An app that turned active tells the cast it receives already.
            if (!muted.contains(change.subject) &&
                std::none_of(changes.begin(), changes.end(), [&change](const MachineChange& other) {
                    return (other.kind == Kind::findingAppeared || other.kind == Kind::findingBecameActive) &&
                           other.subject == change.subject;
                })) {
                casts.push_back(text::filled(change.detail == "screen" ? words.changeCastStarted
                                                                       : words.changeVideoStarted,
                                             {change.subject}));
            }
            break;
        case Kind::displayIssueAppeared:
            if (const DisplayIssue* i = issue(now, change.subject)) {
                others.push_back(text::filled(words.noticeLine, {i->title, i->detail}));
            }
            break;
        case Kind::daemonBecameBusy:
            others.push_back(text::filled(words.changeDaemonBusy, {change.detail}));
            break;
        default:
            break;
        }
    }
    // Appended in this order, `apps` ends up holding every line, so the test below covers all
    // three groups.
    apps.insert(apps.end(), casts.begin(), casts.end());
    apps.insert(apps.end(), others.begin(), others.end());
    if (apps.empty()) {
        return std::nullopt;
    }
    notice.state = captureState(now, muted);
    // An empty `showing` never equals a state, so without a visible notice this does not hold
    // anything back. A cast that stops and starts again while its notice still shows gives the
    // same state and is not told twice.
    if (showing == notice.state) {
        return std::nullopt;
    }
    notice.summary = now.summaryHeadline();
    // One line each, whatever the machine's texts hold: a line break in an app's name adds none.
    for (const std::string& line : apps) {
        // Each line is cleaned before joining, so the separating line breaks are not affected.
        notice.body += (notice.body.empty() ? "" : "\n") + text::printable(line);
    }
    return notice;
}

} // namespace framewell
