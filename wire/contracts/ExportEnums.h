// Values of the export options' integer members; values outside these sets are not refused by the record.
#pragma once

#include <cstdint>

namespace orv::wire {

// Any non-zero value means a self-published book.
enum class ExportFormat : std::int32_t { StandardManuscript = 0, SelfPublished = 1 };

enum class ExportFileType : std::int32_t { Pdf = 0, Docx = 1, Epub = 2 };

enum class ExportFont : std::int32_t {
    LiberationSerif = 0,
    LiberationSans = 1,
    CrimsonPro = 2,
    EbGaramond = 3,
    LibertinusSerif = 4,
    StixTwoText = 5,
    AtkinsonHyperlegible = 6,
};

enum class ExportPageSize : std::int32_t {
    FiveByEight = 0,
    FiveQuarterByEight = 1,
    FiveHalfByEightHalf = 2,
    SixByNine = 3,
    Royal = 4,
    LetterSize = 5,
};

// What a running header shows.
enum class HeaderContent : std::int32_t { Nothing = 0, BookTitle = 1, SectionTitle = 2, AuthorName = 3 };

enum class ChapterImageSize : std::int32_t { Small = 0, Medium = 1, Large = 2, Full = 3 };

}  // namespace orv::wire
