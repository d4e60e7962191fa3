// Reading an author's Word manuscript: title page, parts, chapters and scenes as rich text, with warnings.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/delta/QuillDelta.h"

namespace orv::exporting::manuscript {

struct DocxRun {
    std::string Text;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;

    bool HasSameFormatting(const DocxRun& other) const noexcept {
        return Bold == other.Bold && Italic == other.Italic && Underline == other.Underline && Strike == other.Strike;
    }
};

struct DocxParagraph {
    std::vector<DocxRun> Runs;  // only runs with text
    std::string Text;           // the runs' texts joined, kept once the paragraph is complete
    bool PageBreakBefore = false;
    bool EndsSection = false;
    bool IsCentered = false;
    bool HasHeadingStyle = false;
};

struct ParsedScene {
    delta::QuillDelta Delta;
    std::string FirstLine;
    std::int32_t WordCount = 0;
};

struct ParsedChapter {
    std::optional<std::string> Title;
    bool IsPart = false;
    std::vector<ParsedScene> Scenes;
};

struct ParsedManuscript {
    std::optional<std::string> Title;
    std::optional<std::string> Author;
    std::vector<ParsedChapter> Chapters;
    std::vector<std::string> Warnings;
};

// The package is not a readable WordprocessingML document (not a ZIP, damaged, over a size cap, a DTD).
class ManuscriptReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ManuscriptDocxParser {
public:
    // The inflated main document is read up to this size; a larger one (a bomb, most likely) is refused.
    static constexpr std::uint64_t kMainPartCap = 64ull << 20;
    static constexpr std::uint64_t kRelationshipsCap = 1ull << 20;

    // Throws ManuscriptReadError (or the ZIP reader's ZipError) when the bytes are not a readable package. Safe to
    // call from several threads at once.
    static ParsedManuscript Parse(std::span<const std::uint8_t> bytes);

    // The paragraphs of the main document in reading order; exposed for the tests of the structure rules.
    static std::vector<DocxParagraph> ExtractParagraphs(std::span<const std::uint8_t> bytes);
};

}  // namespace orv::exporting::manuscript
