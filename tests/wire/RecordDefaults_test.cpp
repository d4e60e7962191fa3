// Records made in code start from their constructor defaults, while records read from JSON never do.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "WireRows.h"
#include "json/Codec.h"
#include "wire/Wire.h"

namespace orv::wire::testing {
namespace {

using json::HostOptions;
using json::Serialize;

// Each row: a record with constructor defaults, written as made in code and as read from an empty object.
struct DefaultsCase {
    // The full name under which RunRow finds the record type; its last segment also becomes the
    // test's name.
    const char* Type;
    // Owned text, since Serialize produces it while the table is being built. It serves both as
    // input and as expected output in the second check.
    std::string MadeInCode;
    // The whole record is spelled out, so adding, renaming or reordering a member of the record
    // means changing this text as well.
    const char* ReadFromEmpty;
    // Lets gtest show the type name for a failing row in place of a dump of the struct's bytes.
    friend void PrintTo(const DefaultsCase& c, std::ostream* os) { *os << c.Type; }
};

class RecordDefaults : public ::testing::TestWithParam<DefaultsCase> {};

// Runs two reads per row. The first starts from an empty object and must give zeros and nulls; the
// second feeds in the constructor defaults and must return them unchanged. The second is needed
// because a reader that dropped every value would still pass the first.
TEST_P(RecordDefaults, AbsentMembersReadAsZeroNotAsConstructorDefaults) {
    const DefaultsCase& c = GetParam();
    // The two zeros select camelCase names for reading and for writing, and false keeps name
    // matching case-sensitive. Text is an optional, so a result without text compares unequal and
    // fails the row.
    EXPECT_EQ(RunRow(c.Type, 0, false, 0, "{}").Text, c.ReadFromEmpty);
    // Given in the input, the same values survive the read.
    EXPECT_EQ(RunRow(c.Type, 0, false, 0, c.MadeInCode).Text, c.MadeInCode);
}

// A record belongs here when its constructor sets something other than zero or null. Map{} for
// instance has pinSize 2 and maxSize 4096, but both read as 0 from an empty object; MoveResult{}
// has an empty list of positions, which reads as null. A row whose two texts were equal would
// prove nothing about the difference.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordDefaults,
    ::testing::Values(
        DefaultsCase{"Orrinvale.DataAccess.SQLite.Map", Serialize(Map{}, HostOptions()),
                     R"({"id":0,"draftId":0,"caption":null,"imagePath":null,"pageSpan":0,"locationId":null,)"
                     R"("showPins":false,"showLabels":false,"showRegions":false,"showScaleBar":false,"pinSize":0,)"
                     R"("tone":0,"brightness":0,"contrast":0,"maxSize":0,"position":0,)"
                     R"("createdOn":"0001-01-01T00:00:00","updatedOn":null})"},
        DefaultsCase{"Orrinvale.DataAccess.SQLite.TitlePage", Serialize(TitlePage{}, HostOptions()),
                     R"({"id":0,"draftId":0,"title":null,"subtitle":null,"series":null,"author":null,)"
                     R"("imagePath":null,"imagePlacement":0,"imageSize":0,"footnote":null,)"
                     R"("createdOn":"0001-01-01T00:00:00","updatedOn":null})"},
        DefaultsCase{"Orrinvale.DataAccess.SQLite.Draft", Serialize(Draft{}, HostOptions()),
                     R"({"id":0,"name":null,"bookId":0,"copyright":null,"dedication":null,"foreword":null,)"
                     R"("introduction":null,"defaultChapterImagePath":null,"defaultChapterImagePlacement":0,)"
                     R"("hiddenFrontMatter":null,"createdOn":"0001-01-01T00:00:00","updatedOn":null})"},
        DefaultsCase{"Orrinvale.Commands.Contracts.MapRenderRequest", Serialize(MapRenderRequest{}, HostOptions()),
                     R"({"locationId":0,"mapId":0,"showPins":false,"showRegions":false,"showLabels":false,)"
                     R"("showScaleBar":false,"pinSize":0,"maxSize":0,"tone":0,"brightness":0,"contrast":0})"},
        DefaultsCase{"Orrinvale.Models.MoveResult", Serialize(MoveResult{}, HostOptions()),
                     R"({"success":false,"renormalizedPositions":null})"},
        DefaultsCase{"Orrinvale.Models.DictionariesResponse", Serialize(DictionariesResponse{}, HostOptions()),
                     R"({"worldOpen":false,"world":null,"global":null,"ignored":null})"},
        DefaultsCase{"Orrinvale.Models.SpellCheckResponse", Serialize(SpellCheckResponse{}, HostOptions()),
                     R"({"paragraphs":null})"}),
    [](const auto& info) {
        // Test names may not contain dots, so only the part after the last one is kept. In
        // Orrinvale.DataAccess.SQLite.Map the last dot is at index 27, and substr(28) gives Map. A
        // name without a dot would be kept whole, because npos + 1 wraps to 0.
        std::string type = info.param.Type;
        // The last segments must differ between rows, since gtest refuses duplicate test names
        // within one suite.
        return type.substr(type.find_last_of('.') + 1);
    });

// What a record made in code carries, spelled out where a service relies on it.
struct MadeCase {
    const char* Name;
    // Holds either a whole record or just one of its members, depending on what the row passes to
    // Serialize.
    std::string Written;
    // Compared as text, so the order of the members counts as well as their values.
    const char* Expected;
    friend void PrintTo(const MadeCase& c, std::ostream* os) { *os << c.Name; }
};

class RecordsMadeInCode : public ::testing::TestWithParam<MadeCase> {};

// Nothing is read from JSON here: the text was written when the table was built, straight from a
// freshly constructed object. A failure therefore points to the constructor defaults or to the
// writer, not to the reader.
TEST_P(RecordsMadeInCode, CarryTheirConstructorDefaults) {
    EXPECT_EQ(GetParam().Written, GetParam().Expected);
}

// Similar records do not share all their defaults, so copying a row is risky: Map has maxSize 4096
// where MapRenderRequest has 0, and the two write showLabels and showRegions in opposite order.
// The rows for TitlePage, Draft and SpellCheckIssue check a single member and stay unaffected when
// other members are added. Empty lists are written as [] here, whereas the same members read from
// an empty object give null.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordsMadeInCode,
    ::testing::Values(
        MadeCase{"Map", Serialize(Map{}, HostOptions()),
                 R"({"id":0,"draftId":0,"caption":null,"imagePath":null,"pageSpan":0,"locationId":null,)"
                 R"("showPins":true,"showLabels":true,"showRegions":true,"showScaleBar":true,"pinSize":2,)"
                 R"("tone":0,"brightness":0,"contrast":0,"maxSize":4096,"position":0,)"
                 R"("createdOn":"0001-01-01T00:00:00","updatedOn":null})"},
        MadeCase{"AppSettings", Serialize(AppSettings{}, HostOptions()),
                 R"({"id":0,"installationId":null,"theme":null,"defaultExportPath":null,"snapshotCount":0,)"
                 R"("snapshotTimeoutMinutes":0,"autoUpdate":false,"uiScale":0,"autoIndent":false,)"
                 R"("fontFamily":null,"lineHeight":0,"zoom":0,"rememberCursorPosition":false,)"
                 R"("showWordCount":true,"spellcheckEnabled":true,"spellcheckGrammar":true,)"
                 R"("spellcheckDialect":null,"spellcheckQuoteStyle":"auto","spellcheckDialogue":"relaxed",)"
                 R"("writingTimeGoalSeconds":0,"wordsPerDayGoal":0,"netWordsPerDayGoal":0,)"
                 R"("authorFirstName":null,"authorLastName":null,"penFirstName":null,"penLastName":null,)"
                 R"("authorAddress":null,"authorPhone":null,"authorEmail":null,"updatedOn":null})"},
        MadeCase{"MapMarker", Serialize(MapMarker{}, HostOptions()),
                 R"({"id":0,"locationMapId":0,"targetLocationId":0,"x":0,"y":0,"iconId":null,"frame":3,)"
                 R"("color":null,"size":null,"labelMode":1,"labelText":null,"shape":0,"points":null,)"
                 R"("fillOpacity":20,"borderWidth":2,"borderStyle":0,"corners":0,)"
                 R"("createdOn":"0001-01-01T00:00:00","updatedOn":null,"targetName":null,"iconName":null,)"
                 R"("iconSource":null})"},
        MadeCase{"TitlePage", Serialize(TitlePage{}.ImageSize), "1"},
        MadeCase{"Draft", Serialize(Draft{}.HiddenFrontMatter), "[]"},
        MadeCase{"MapRenderRequest", Serialize(MapRenderRequest{}, HostOptions()),
                 R"({"locationId":0,"mapId":0,"showPins":true,"showRegions":true,"showLabels":true,)"
                 R"("showScaleBar":true,"pinSize":2,"maxSize":0,"tone":0,"brightness":0,"contrast":0})"},
        MadeCase{"MoveResult", Serialize(MoveResult{}, HostOptions()),
                 R"({"success":false,"renormalizedPositions":[]})"},
        MadeCase{"SearchResponse", Serialize(SearchResponse{}, HostOptions()), R"({"results":[],"totalCount":0})"},
        MadeCase{"SpellCheckResponse", Serialize(SpellCheckResponse{}, HostOptions()), R"({"paragraphs":[]})"},
        MadeCase{"SpellCheckParagraph", Serialize(SpellCheckParagraph{}, HostOptions()), R"({"issues":[]})"},
        MadeCase{"SpellCheckIssue", Serialize(SpellCheckIssue{}.Suggestions), "[]"},
        MadeCase{"LocationMapOptionList", Serialize(LocationMapOptionList{}, HostOptions()), R"({"locations":[]})"},
        MadeCase{"DictionariesResponse", Serialize(DictionariesResponse{}, HostOptions()),
                 R"({"worldOpen":false,"world":[],"global":[],"ignored":[]})"},
        MadeCase{"DictionaryAddResult", Serialize(DictionaryAddResult{}, HostOptions()),
                 R"({"success":false,"message":null,"words":[],"added":[]})"},
        MadeCase{"FunctionResult", Serialize(FunctionResult{}, HostOptions()), R"({"success":false,"message":null})"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace orv::wire::testing
