// Liang's pattern hyphenation over a libhyphen-style pattern file: soft hyphens at the permitted break points.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv::exporting::hyphenation {

class Hyphenator {
public:
    // An instance with no patterns, which leaves every text unchanged.
    Hyphenator() = default;

    // The one instance, loaded from BundledPatternPath on first use (other threads wait for that load). A missing
    // file gives an instance without patterns; a read error is raised now and on every later call.
    static const Hyphenator& Shared();
    static std::filesystem::path BundledPatternPath();
    static Hyphenator LoadBundled();
    static Hyphenator Load(const std::vector<std::string>& lines);
    // The value of "LEFTHYPHENMIN n" or "RIGHTHYPHENMIN n" when n is an integer above 0, else current.
    static std::int32_t ParseDirective(std::string_view line, std::int32_t current);

    // UTF-8 in and out. Each letter run is a word; a word touching a hyphen, a non-breaking hyphen or a digit is
    // left alone, and so is the last word when keepLastWord is set (a paragraph should not end broken).
    std::string HyphenateText(std::string_view text, bool keepLastWord) const;
    std::string HyphenateWord(std::string_view word) const;
    // One flag per code point of the word: a break is allowed after it.
    std::vector<bool> FindBreakPoints(std::string_view word) const;
    // The byte offset of the first letter of the last letter run, or -1.
    static std::int64_t FindLastWordStart(std::string_view text);

    bool HasPatterns() const noexcept { return !patterns_.empty(); }
    std::int32_t LeftMin() const noexcept { return leftMin_; }
    std::int32_t RightMin() const noexcept { return rightMin_; }
    std::size_t MaxPatternLength() const noexcept { return maxPatternLength_; }

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::u32string_view key) const noexcept { return std::hash<std::u32string_view>{}(key); }
    };

    std::vector<bool> BreakPoints(std::u32string_view word) const;
    void AppendWord(std::string& out, std::u32string_view word) const;

    std::unordered_map<std::u32string, std::vector<std::uint8_t>, KeyHash, std::equal_to<>> patterns_;
    std::size_t maxPatternLength_ = 0;
    std::int32_t leftMin_ = 2;
    std::int32_t rightMin_ = 3;
};

}  // namespace orv::exporting::hyphenation
