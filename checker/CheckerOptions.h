// The immutable options a check runs under: dialect, quotation style, dialogue strictness and rule switches.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checker/Types.h"

namespace nolt {

class CheckerOptions;
using CheckerOptionsPtr = std::shared_ptr<const CheckerOptions>;

struct CheckerOptionValues {
    nolt::Dialect Dialect = nolt::Dialect::American;
    std::optional<nolt::QuoteStyle> QuoteStyle;
    nolt::DialogueStrictness DialogueStrictness = nolt::DialogueStrictness::Lenient;
    int32_t MaxSuggestions = 5;
    std::map<std::string, bool> RuleOverrides;
    std::map<RuleCategory, bool> CategoryOverrides;
    // Unset means every custom word set counts; a list restricts the check to the named sets.
    std::optional<std::vector<std::string>> WordSets;
};

class CheckerOptions {
public:
    using Values = CheckerOptionValues;

    static CheckerOptionsPtr Create();
    static CheckerOptionsPtr Create(Values values);
    // One shared instance with every default.
    static const CheckerOptionsPtr& Default();

    const Values& Get() const { return values_; }
    nolt::QuoteStyle EffectiveQuoteStyle() const;

    CheckerOptionsPtr WithRule(const std::string& ruleId, bool enabled) const;
    CheckerOptionsPtr WithCategory(RuleCategory category, bool enabled) const;
    // A null rule raises ArgumentNullError("rule").
    bool IsEnabled(const RuleInfo* rule) const;

    bool operator==(const CheckerOptions& other) const;
    size_t Hash() const;
    std::string ToString() const;

    // Unique per instance for the life of the process: caches key on it rather than on addresses.
    uint64_t Serial() const { return serial_; }

    explicit CheckerOptions(Values values);

private:
    Values values_;
    uint64_t serial_;
};

struct CheckerOptionsHash {
    size_t operator()(const CheckerOptions& o) const { return o.Hash(); }
};

}  // namespace nolt
