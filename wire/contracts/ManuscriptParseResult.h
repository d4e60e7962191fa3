// The outcome of choosing and parsing a manuscript file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"
#include "wire/contracts/ManuscriptChapterSummary.h"

namespace orv::wire {

// Describes the top of a tree in which Chapters holds chapter summaries and each of those holds
// scene summaries. Cancelled is separate from Success, so a dismissed file choice need not look
// like an error. Warnings is a list apart from Message, so a successful parse can still report
// several problems. ImportId matches the member of that name in ManuscriptImportRequest's
// counterpart, ImportManuscriptRequest.
#define ORV_WIRE_MANUSCRIPT_PARSE_RESULT_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(bool, Success)                                                                 \
    FIELD(bool, Cancelled)                                                               \
    FIELD(std::optional<std::string>, Message)                                           \
    FIELD(std::int32_t, ImportId)                                                        \
    FIELD(std::optional<std::string>, FileName)                                          \
    FIELD(std::optional<std::string>, Title)                                             \
    FIELD(std::optional<std::string>, Author)                                            \
    FIELD(std::int32_t, ChapterCount)                                                    \
    FIELD(std::int32_t, SceneCount)                                                      \
    FIELD(std::int32_t, WordCount)                                                       \
    FIELD(List<ManuscriptChapterSummary>, Chapters)                                      \
    FIELD(List<std::string>, Warnings)
// The three counts are plain members, so whoever fills the record must keep them in step with the
// tree.
ORV_WIRE_RECORD(ManuscriptParseResult, "Orrinvale.Models.ManuscriptParseResult",
                ORV_WIRE_MANUSCRIPT_PARSE_RESULT_MEMBERS)

}  // namespace orv::wire
