// The four spelling rules, described once and listed in their fixed order.
#pragma once

#include <array>

#include "checker/Types.h"

namespace nolt {

struct RuleCatalog {
    static const RuleInfo Misspelling;
    static const RuleInfo UnknownName;
    static const RuleInfo OtherDialect;
    static const RuleInfo Capitalization;
    // In catalog order; the index equals the spelling kind.
    static const std::array<const RuleInfo*, 4>& All();
};

}  // namespace nolt
