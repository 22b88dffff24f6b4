#pragma once

#include "services/NameCollation.h"

namespace framewell {

// ICU's collation of the user's locale for LC_COLLATE (its root order for the C and POSIX locales, whose
// own ICU tailoring is ASCII's, capitals first), with numbers read as numbers. Each comparison holds one
// collator of its own. Where ICU's i18n library cannot be loaded, or has no collator to give, it orders
// as text::compareCaseless.
class IcuNameCollation final : public NameCollation {
public:
    Compare comparison() const override;
};

} // namespace framewell
