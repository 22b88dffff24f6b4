/*
 * Words two optional lines from a snapshot, one on what the count is made of and one on why screen
 * casts could not be checked. Each returns nothing when it has nothing to add, and callers leave
 * the line out.
 */
#include "StatusNotes.h"

#include "CountText.h"
#include "InterfaceWords.h"
#include "text/TextPattern.h"
#include "TrayItemModel.h"

#include <vector>

namespace framewell {

std::optional<std::string> StatusNotes::countMeaning(const DiagnosticSnapshot& snapshot) {
    if (snapshot.overall != WatchSeverity::blocking) {
        return std::nullopt;
    }
    const auto issues = static_cast<long long>(snapshot.displayIssues.size());
    const auto apps = static_cast<long long>(snapshot.activeFindings.size());
    // A single app still gets a note; only a single display issue, or no count at all, goes
    // without.
    if (issues + apps == 0 || (issues == 1 && apps == 0)) {
        return std::nullopt;
    }
    const InterfaceWords& words = InterfaceWords::of(snapshot.platform);
    std::vector<std::string> parts;
    if (issues > 0) {
        parts.push_back(issues == 1 ? std::string(words.countDisplayProblem)
                                    : text::filled(words.countDisplayProblems, {countText(issues)}));
    }
    if (apps > 0) {
        parts.push_back(apps == 1 ? std::string(words.countAppToCheck)
                                  : text::filled(words.countAppsToCheck, {countText(apps)}));
    }
    // At least one count is above zero here, so `parts` holds one or two texts and front and back
    // cover them both.
    std::string joined = parts.front();
    if (parts.size() > 1) {
        joined += words.countJoin;
        joined += parts.back();
    }
    // blockingCount's minimum of 1 plays no part here: 1 issue and 13 apps give 14, the sum of the
    // parts.
    return text::filled(words.countMeaning, {countText(TrayItemModel::blockingCount(snapshot)), joined});
}

std::optional<std::string> StatusNotes::castsNote(const DiagnosticSnapshot& snapshot) {
    if (!snapshot.screenCasts || !snapshot.screenCasts->problem) {
        return std::nullopt;
    }
    const InterfaceWords& words = InterfaceWords::of(snapshot.platform);
    switch (*snapshot.screenCasts->problem) {
    case ScreenCastsProblem::noLibrary:
        return std::string(words.castsNoLibraryNote);
    case ScreenCastsProblem::unreachable:
        return std::string(words.castsUnreachableNote);
    case ScreenCastsProblem::noAnswer:
        break;
    }
    return std::string(words.castsNoAnswerNote);
}

} // namespace framewell
