// The options of one book export, as the export dialog fills them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Carries the choices of one export as a flat record: the book and draft, file and page settings,
// the selected parts, the front and back matter switches, and the author details. Choices such as
// FileType travel as plain integers whose meanings are in ExportEnums.h, so a FileType of 2 is
// Epub and a PageSize of 3 is SixByNine. The record accepts numbers outside those sets, so code
// that casts one to its enumeration must handle an unknown value. Every key is fixed by its
// literal, so renaming a member leaves the JSON unchanged, while editing a literal breaks whoever
// sends the old key.
#define ORV_WIRE_EXPORT_OPTIONS_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED)  \
    NAMED(std::int32_t, BookId, "bookId")                                        \
    NAMED(std::int32_t, DraftId, "draftId")                                      \
    NAMED(std::int32_t, ExportFormat, "exportFormat")                            \
    NAMED(std::int32_t, FileType, "fileType")                                    \
    NAMED(std::int32_t, Font, "font")                                            \
    NAMED(double, FontSize, "fontSize")                                          \
    NAMED(float, LineHeight, "lineHeight")                                       \
    NAMED(std::int32_t, PageSize, "pageSize")                                    \
    NAMED(bool, PrintLayout, "printLayout")                                      \
    NAMED(std::int32_t, SceneBreakType, "sceneBreakType")                        \
    NAMED(std::optional<std::string>, SceneBreakValue, "sceneBreakValue")        \
    NAMED(bool, IndentParagraphs, "indentParagraphs")                            \
    NAMED(bool, UseDropCap, "useDropCap")                                        \
    NAMED(std::int32_t, EvenPageHeader, "evenPageHeader")                        \
    NAMED(std::int32_t, OddPageHeader, "oddPageHeader")                          \
    NAMED(std::int32_t, PageNumbers, "pageNumbers")                              \
    NAMED(bool, SuppressHeaderOnFirstPage, "suppressHeaderOnFirstPage")          \
    NAMED(bool, SuppressPageNumberOnFirstPage, "suppressPageNumberOnFirstPage")  \
    NAMED(std::int32_t, HeaderStyle, "headerStyle")                              \
    NAMED(std::int32_t, ChapterImageSize, "chapterImageSize")                    \
    NAMED(bool, StartChaptersOnRightPage, "startChaptersOnRightPage")            \
    NAMED(IntList, SelectedChapterIds, "selectedChapterIds")                     \
    NAMED(IntList, SelectedSceneIds, "selectedSceneIds")                         \
    NAMED(IntList, SelectedBackMatterSectionIds, "selectedBackMatterSectionIds") \
    NAMED(bool, IncludeTitlePage, "includeTitlePage")                            \
    NAMED(bool, IncludeCopyright, "includeCopyright")                            \
    NAMED(bool, IncludeDedication, "includeDedication")                          \
    NAMED(bool, IncludeTableOfContents, "includeTableOfContents")                \
    NAMED(bool, IncludeForeword, "includeForeword")                              \
    NAMED(bool, IncludeIntroduction, "includeIntroduction")                      \
    NAMED(bool, IncludeMaps, "includeMaps")                                      \
    NAMED(bool, IncludeGlossary, "includeGlossary")                              \
    NAMED(bool, IncludeCoverImage, "includeCoverImage")                          \
    NAMED(std::optional<std::string>, AuthorFirstName, "authorFirstName")        \
    NAMED(std::optional<std::string>, AuthorLastName, "authorLastName")          \
    NAMED(std::optional<std::string>, PenFirstName, "penFirstName")              \
    NAMED(std::optional<std::string>, PenLastName, "penLastName")                \
    NAMED(std::optional<std::string>, AuthorAddress, "authorAddress")            \
    NAMED(std::optional<std::string>, AuthorPhone, "authorPhone")                \
    NAMED(std::optional<std::string>, AuthorEmail, "authorEmail")
// The three selection lists start as null, because they have no std::in_place, and null is
// distinct from an empty list, so test for a list before looping. Inside the record, the members
// ExportFormat and ChapterImageSize hide the enumerations of the same names, which need the
// orv::wire:: qualifier there. LineHeight is a float while FontSize is a double: a line height of
// 1.15 is held as about 1.14999998, so comparing it with the double 1.15 fails.
ORV_WIRE_RECORD(ExportOptions, "Orrinvale.Services.Exporters.ExportOptions", ORV_WIRE_EXPORT_OPTIONS_MEMBERS)

}  // namespace orv::wire
