// Options: derived quotation style, rule resolution, value equality and the text form.
#include "checker/CheckerOptions.h"

#include <algorithm>
#include <atomic>
#include <set>

#include "checker/Errors.h"

namespace nolt {
namespace {

// Option values are frozen once built: Create moves a Values into a new shared const instance, and
// the With methods copy the values, change one entry and go through Create again, leaving the
// original untouched. The constructor draws a serial from this counter, but equality and Hash
// ignore it, so equal options can carry different serials. Rule and quotation questions are
// answered from the stored values on demand.
std::atomic<uint64_t> g_nextSerial{1};

// Mixing in shifted copies of the seed makes the order of calls count, so the same numbers in
// different fields tend to hash differently. The arithmetic is unsigned and wraps.
size_t Combine(size_t seed, size_t value) {
    return seed ^ (value + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2));
}

std::set<std::string> Distinct(const std::vector<std::string>& names) {
    return {names.begin(), names.end()};
}

}  // namespace

CheckerOptions::CheckerOptions(Values values) : values_(std::move(values)), serial_(g_nextSerial.fetch_add(1)) {}

CheckerOptionsPtr CheckerOptions::Create() {
    return Create(Values{});
}

CheckerOptionsPtr CheckerOptions::Create(Values values) {
    return std::make_shared<const CheckerOptions>(std::move(values));
}

const CheckerOptionsPtr& CheckerOptions::Default() {
    static const CheckerOptionsPtr instance = Create();
    return instance;
}

QuoteStyle CheckerOptions::EffectiveQuoteStyle() const {
    // Derived on each call and not stored: British with no style chosen gives Single, while
    // British with Double chosen stays Double.
    return values_.QuoteStyle.value_or(DefaultQuoteStyle(values_.Dialect));
}

CheckerOptionsPtr CheckerOptions::WithRule(const std::string& ruleId, bool enabled) const {
    Values copy = values_;
    // Adds the entry or overwrites an earlier one, so the last call for an id wins. The id is not
    // checked against the known rules.
    copy.RuleOverrides[ruleId] = enabled;
    return Create(std::move(copy));
}

CheckerOptionsPtr CheckerOptions::WithCategory(RuleCategory category, bool enabled) const {
    Values copy = values_;
    copy.CategoryOverrides[category] = enabled;
    return Create(std::move(copy));
}

bool CheckerOptions::IsEnabled(const RuleInfo* rule) const {
    if (rule == nullptr) throw ArgumentNullError("rule");
    // The narrowest setting wins: rule, then category, then the rule's default. With Spelling off
    // and "spelling.misspelling" on, that one rule runs and the other spelling rules without an
    // override stay off.
    if (auto it = values_.RuleOverrides.find(rule->Id); it != values_.RuleOverrides.end()) return it->second;
    if (auto it = values_.CategoryOverrides.find(rule->Category); it != values_.CategoryOverrides.end()) {
        return it->second;
    }
    return rule->DefaultEnabled;
}

bool CheckerOptions::operator==(const CheckerOptions& other) const {
    if (this == &other) return true;
    const Values& a = values_;
    const Values& b = other.values_;
    // The quotation style is compared as stored, so American with no style differs from American
    // with Double, though both resolve to Double.
    if (a.Dialect != b.Dialect || a.QuoteStyle != b.QuoteStyle || a.DialogueStrictness != b.DialogueStrictness ||
        a.MaxSuggestions != b.MaxSuggestions || a.RuleOverrides != b.RuleOverrides ||
        a.CategoryOverrides != b.CategoryOverrides) {
        return false;
    }
    // An unset list means every word set and an empty one means none, so the two must not compare
    // equal.
    if (a.WordSets.has_value() != b.WordSets.has_value()) return false;
    return !a.WordSets || Distinct(*a.WordSets) == Distinct(*b.WordSets);
}

size_t CheckerOptions::Hash() const {
    size_t h = 17;
    h = Combine(h, static_cast<size_t>(values_.Dialect));
    // The added 1 keeps a chosen Double, whose value is 0, apart from no choice.
    h = Combine(h, values_.QuoteStyle ? static_cast<size_t>(*values_.QuoteStyle) + 1 : 0);
    h = Combine(h, static_cast<size_t>(values_.DialogueStrictness));
    h = Combine(h, static_cast<size_t>(values_.MaxSuggestions));
    // Sizes alone keep equal options on equal hashes. Options that differ only in an on/off value
    // collide here, and operator== tells them apart.
    h = Combine(h, values_.RuleOverrides.size());
    h = Combine(h, values_.CategoryOverrides.size());
    // Equality compares the word sets as sets, so the hash counts distinct names: ["a","a"] equals ["a"].
    h = Combine(h, values_.WordSets ? Distinct(*values_.WordSets).size() : static_cast<size_t>(-1));
    return h;
}

std::string CheckerOptions::ToString() const {
    std::string s = "CheckerOptions { Dialect = ";
    s += nolt::ToString(values_.Dialect);
    s += ", QuoteStyle = ";
    if (values_.QuoteStyle) s += nolt::ToString(*values_.QuoteStyle);
    s += ", DialogueStrictness = ";
    s += nolt::ToString(values_.DialogueStrictness);
    s += ", MaxSuggestions = " + std::to_string(values_.MaxSuggestions);
    s += ", RuleOverrides = {";
    bool first = true;
    // The map iterates in id order, so the text does not depend on the order in which overrides
    // were added.
    for (const auto& [id, on] : values_.RuleOverrides) {
        s += (first ? " " : ", ") + id + "=" + (on ? "True" : "False");
        first = false;
    }
    s += " }, CategoryOverrides = {";
    first = true;
    for (const auto& [cat, on] : values_.CategoryOverrides) {
        s += std::string(first ? " " : ", ") + nolt::ToString(cat) + "=" + (on ? "True" : "False");
        first = false;
    }
    s += " }, WordSets = ";
    if (values_.WordSets) {
        s += "[";
        // Names appear as given, duplicates included, so options that compare equal can print
        // different texts.
        for (size_t i = 0; i < values_.WordSets->size(); ++i) s += (i ? ", " : "") + (*values_.WordSets)[i];
        s += "]";
    }
    s += ", EffectiveQuoteStyle = ";
    s += nolt::ToString(EffectiveQuoteStyle());
    s += " }";
    return s;
}

}  // namespace nolt
