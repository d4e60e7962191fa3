// Pattern loading and the inter-letter level walk of Liang's algorithm, on code points throughout.
#include "export/hyphenation/Hyphenator.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "base/Errors.h"
#include "export/delta/Utf8Text.h"
#include "export/fonts/ResourceLocator.h"

namespace orv::exporting::hyphenation {
namespace {

// Inserts soft hyphens into words at the points a table of patterns allows. Load turns pattern
// lines into a map from letters to the levels of the gaps around them, and Shared keeps one such
// instance for the process. HyphenateText decodes the text, cuts it into letter runs and hands
// those it may break to AppendWord, which takes its flags from BreakPoints. Once loaded, the table
// is only read by these methods, so threads can share a const instance.
constexpr char32_t kSoftHyphen = 0xAD;

std::u32string Decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) out.push_back(delta::utf8::DecodeNext(text, i));
    return out;
}

// Accepts the letter categories only, so digits, combining marks and the ASCII apostrophe end a
// word.
bool IsLetter(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_L_MASK) != 0;
}

bool IsBreakGuard(char32_t c) {
    return c == U'-' || c == 0x2010 || c == 0x2011 || u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

std::string_view Trim(std::string_view line) {
    const auto begin = line.find_first_not_of(" \t\r\n\f\v");
    if (begin == std::string_view::npos) return {};
    const auto end = line.find_last_not_of(" \t\r\n\f\v");
    return line.substr(begin, end - begin + 1);
}

// Only the text is raised to upper case, so the prefix has to be given in capitals.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::filesystem::path Hyphenator::BundledPatternPath() {
    return fonts::ResourceLocator::GetPath({"Resources", "Hyphenation", "hyph_en_US.dic"});
}

Hyphenator Hyphenator::LoadBundled() {
    const auto path = BundledPatternPath();
    std::ifstream in(path);
    if (!in) {
        std::error_code error;
        // An absent file only switches hyphenation off, while one that exists but cannot be opened
        // is an error.
        if (!std::filesystem::exists(path, error)) return Hyphenator();
        throw base::IoError("Cannot read the hyphenation patterns " + path.string());
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
    if (in.bad()) throw base::IoError("Cannot read the hyphenation patterns " + path.string());
    return Load(lines);
}

const Hyphenator& Hyphenator::Shared() {
    struct Loaded {
        std::optional<Hyphenator> instance;
        std::exception_ptr error;
    };
    // The lambda stores the error instead of letting it escape: an initialiser that throws leaves
    // the static uninitialised, and the next call would load again.
    static const Loaded loaded = [] {
        Loaded result;
        try {
            result.instance = LoadBundled();
        } catch (...) {
            result.error = std::current_exception();
        }
        return result;
    }();
    if (loaded.error) std::rethrow_exception(loaded.error);
    return *loaded.instance;
}

std::int32_t Hyphenator::ParseDirective(std::string_view line, std::int32_t current) {
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) parts.push_back(line.substr(start, i - start));
    }
    // Exactly a keyword and a number are accepted; "LEFTHYPHENMIN 2 3" keeps the current value.
    if (parts.size() != 2) return current;
    std::string_view number = Trim(parts[1]);
    if (number.starts_with('+')) number.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Trailing characters, overflow, zero and negatives keep the current value, so both minimums
    // stay at 1 or more.
    if (error != std::errc() || end != number.data() + number.size() || number.empty() || value <= 0) return current;
    return value;
}

Hyphenator Hyphenator::Load(const std::vector<std::string>& lines) {
    Hyphenator h;
    for (const auto& raw : lines) {
        const std::string_view line = Trim(raw);
        if (line.empty() || line.starts_with('%') || line.starts_with('#')) continue;
        if ((line.size() == 5 && StartsWithIgnoringCase(line, "UTF-8")) ||
            (line.size() >= 7 && StartsWithIgnoringCase(line, "ISO8859"))) {
            continue;
        }
        if (line.starts_with("LEFTHYPHENMIN ")) {
            h.leftMin_ = ParseDirective(line, h.leftMin_);
            continue;
        }
        if (line.starts_with("RIGHTHYPHENMIN ")) {
            h.rightMin_ = ParseDirective(line, h.rightMin_);
            continue;
        }
        // These lines would be misread as patterns: the first two are directives, and one with a
        // slash carries a spelling change, which a list of levels cannot express.
        if (line.starts_with("COMPOUND") || line.starts_with("NEXTLEVEL") || line.find('/') != std::string_view::npos) {
            continue;
        }
        std::u32string key;
        std::vector<std::uint8_t> values;
        std::uint8_t pending = 0;
        // A digit is the level of the gap before the next letter, and a gap without a digit gets
        // 0: "a1b" becomes the key "ab" with the values 0, 1, 0.
        for (const char32_t c : Decode(line)) {
            if (c >= U'0' && c <= U'9') {
                pending = static_cast<std::uint8_t>(c - U'0');
                continue;
            }
            values.push_back(pending);
            pending = 0;
            key.push_back(c);
        }
        // The gap after the last letter counts too, so values is one longer than key.
        values.push_back(pending);
        if (key.empty()) continue;
        h.maxPatternLength_ = std::max(h.maxPatternLength_, key.size());
        // A pattern given twice keeps the levels of the later line.
        h.patterns_.insert_or_assign(std::move(key), std::move(values));
    }
    return h;
}

// Lays each matching pattern over the word and keeps the highest level for each gap; an odd level
// permits a break, an even one forbids it. For "cabin" with the single pattern "a1b", the match
// starts at index 2 of ".cabin.", puts level 1 at gap 3 and so sets flags[1], a break after "ca".
std::vector<bool> Hyphenator::BreakPoints(std::u32string_view word) const {
    std::vector<bool> flags(word.size(), false);
    if (patterns_.empty()) return flags;
    std::u32string s;
    s.reserve(word.size() + 2);
    // The dots mark the edges of the word, so a pattern such as ".ab" matches only at its start.
    s.push_back(U'.');
    // Simple case mapping, one code point to one, so the flags stay aligned with the letters of the word.
    for (const char32_t c : word) s.push_back(static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))));
    s.push_back(U'.');
    const std::size_t n = s.size();
    // There is one more gap than characters: a match that ends with the last dot writes to index
    // n.
    std::vector<std::uint8_t> levels(n + 1, 0);
    const std::u32string_view view(s);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t longest = std::min(n - i, maxPatternLength_);
        for (std::size_t j = 1; j <= longest; ++j) {
            const auto it = patterns_.find(view.substr(i, j));
            if (it == patterns_.end()) continue;
            const auto& values = it->second;
            for (std::size_t k = 0; k < values.size(); ++k) levels[i + k] = std::max(levels[i + k], values[k]);
        }
    }
    const auto length = static_cast<std::int64_t>(word.size());
    // i counts the letters before the break. The leading dot shifts that gap to levels[i + 1], and
    // the flag belongs to the letter before it, i - 1. With the default minimums 2 and 3, a word
    // of six letters can break only after its second or third letter.
    for (std::int64_t i = leftMin_; i <= length - rightMin_; ++i) {
        if (i >= 1 && (levels[static_cast<std::size_t>(i) + 1] % 2) == 1) flags[static_cast<std::size_t>(i) - 1] = true;
    }
    return flags;
}

std::vector<bool> Hyphenator::FindBreakPoints(std::string_view word) const {
    return BreakPoints(Decode(word));
}

void Hyphenator::AppendWord(std::string& out, std::u32string_view word) const {
    // Widened before adding, since two large minimums from a pattern file could overflow 32 bits.
    const bool tooShort = static_cast<std::int64_t>(word.size()) < std::int64_t{leftMin_} + rightMin_;
    const std::vector<bool> flags = tooShort ? std::vector<bool>(word.size(), false) : BreakPoints(word);
    for (std::size_t i = 0; i < word.size(); ++i) {
        delta::utf8::Append(out, word[i]);
        if (flags[i] && i + 1 < word.size()) delta::utf8::Append(out, kSoftHyphen);
    }
}

// Takes the whole string as one word, without the letter and neighbour checks of HyphenateText.
std::string Hyphenator::HyphenateWord(std::string_view word) const {
    if (patterns_.empty()) return std::string(word);
    std::string out;
    AppendWord(out, Decode(word));
    return out;
}

// Walks back over trailing non-letters, then to the start of the letter run: for "no way." it
// stops at the w and returns 3.
std::int64_t Hyphenator::FindLastWordStart(std::string_view text) {
    // Offsets of every code point, so the walk can go backwards over whole characters.
    std::vector<std::size_t> starts;
    std::u32string points;
    std::size_t i = 0;
    while (i < text.size()) {
        starts.push_back(i);
        points.push_back(delta::utf8::DecodeNext(text, i));
    }
    std::int64_t k = static_cast<std::int64_t>(points.size()) - 1;
    while (k >= 0 && !IsLetter(points[static_cast<std::size_t>(k)])) --k;
    if (k < 0) return -1;
    while (k > 0 && IsLetter(points[static_cast<std::size_t>(k) - 1])) --k;
    return static_cast<std::int64_t>(starts[static_cast<std::size_t>(k)]);
}

std::string Hyphenator::HyphenateText(std::string_view text, bool keepLastWord) const {
    if (patterns_.empty() || text.empty()) return std::string(text);
    const std::int64_t lastWord = keepLastWord ? FindLastWordStart(text) : -1;
    // Byte offsets are kept beside the code points because FindLastWordStart answers in bytes
    // while the loop below counts characters.
    std::vector<std::size_t> starts;
    std::u32string points;
    std::size_t i = 0;
    while (i < text.size()) {
        starts.push_back(i);
        points.push_back(delta::utf8::DecodeNext(text, i));
    }
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t k = 0;
    while (k < points.size()) {
        if (!IsLetter(points[k])) {
            delta::utf8::Append(out, points[k]);
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < points.size() && IsLetter(points[end])) ++end;
        const std::u32string_view word(points.data() + k, end - k);
        // Only the characters directly beside the run matter, so both halves of "well-known" stay
        // whole.
        const bool guarded =
            (k > 0 && IsBreakGuard(points[k - 1])) || (end < points.size() && IsBreakGuard(points[end]));
        const bool kept = lastWord >= 0 && static_cast<std::int64_t>(starts[k]) == lastWord;
        if (guarded || kept) {
            for (const char32_t c : word) delta::utf8::Append(out, c);
        } else {
            AppendWord(out, word);
        }
        k = end;
    }
    return out;
}

}  // namespace orv::exporting::hyphenation
