// The application settings: the single settings row of the application database.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wire/WireRecord.h"
#include "wire/WireTypes.h"

namespace orv::wire {

// Carries the whole settings row in one record, from appearance and editor behaviour to spell
// checking, writing goals and the author's details. An entry with an extra argument starts from
// that value: the word count and both checker switches are on, the quote style is "auto" and the
// dialogue setting is "relaxed". UIScale is the one entry that spells out its wire name, so that
// name stays put if the member is renamed.
#define ORV_WIRE_APP_SETTINGS_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::int32_t, Id)                                                   \
    FIELD(std::optional<std::string>, InstallationId)                         \
    FIELD(std::optional<std::string>, Theme)                                  \
    FIELD(std::optional<std::string>, DefaultExportPath)                      \
    FIELD(std::int32_t, SnapshotCount)                                        \
    FIELD(std::int32_t, SnapshotTimeoutMinutes)                               \
    FIELD(bool, AutoUpdate)                                                   \
    NAMED(double, UIScale, "uiScale")                                         \
    FIELD(bool, AutoIndent)                                                   \
    FIELD(std::optional<std::string>, FontFamily)                             \
    FIELD(double, LineHeight)                                                 \
    FIELD(double, Zoom)                                                       \
    FIELD(bool, RememberCursorPosition)                                       \
    FIELD(bool, ShowWordCount, true)                                          \
    FIELD(bool, SpellcheckEnabled, true)                                      \
    FIELD(bool, SpellcheckGrammar, true)                                      \
    FIELD(std::optional<std::string>, SpellcheckDialect)                      \
    FIELD(std::optional<std::string>, SpellcheckQuoteStyle, "auto")           \
    FIELD(std::optional<std::string>, SpellcheckDialogue, "relaxed")          \
    FIELD(std::int32_t, WritingTimeGoalSeconds)                               \
    FIELD(std::int32_t, WordsPerDayGoal)                                      \
    FIELD(std::int32_t, NetWordsPerDayGoal)                                   \
    FIELD(std::optional<std::string>, AuthorFirstName)                        \
    FIELD(std::optional<std::string>, AuthorLastName)                         \
    FIELD(std::optional<std::string>, PenFirstName)                           \
    FIELD(std::optional<std::string>, PenLastName)                            \
    FIELD(std::optional<std::string>, AuthorAddress)                          \
    FIELD(std::optional<std::string>, AuthorPhone)                            \
    FIELD(std::optional<std::string>, AuthorEmail)                            \
    FIELD(std::optional<DateTime>, UpdatedOn)
// The time units differ between members: WritingTimeGoalSeconds needs 1800 for half an hour, while
// SnapshotTimeoutMinutes needs 30. SpellcheckDialect has no start value, unlike the two text
// settings after it, so a reader has to handle an absent dialect. Those two are optional as well
// and can still be emptied later.
ORV_WIRE_RECORD(AppSettings, "Orrinvale.DataAccess.SQLite.AppSettings", ORV_WIRE_APP_SETTINGS_MEMBERS)

}  // namespace orv::wire
