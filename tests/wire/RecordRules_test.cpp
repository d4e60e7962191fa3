// Hand-picked cases for what differs per record: explicit and mixed names, nulls against empty lists, numbers,
// dates, nesting and the errors; plus properties that must hold for every registered type.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "WireRows.h"
#include "json/Catalogue.h"

namespace orv::wire::testing {
namespace {

// Reads a JSON text as a named record type, writes it back and compares the outcome with what the
// row expects. A row names its type, the naming policies for reading and writing, and one
// expectation: the exact output, fragments of it, or a failure. Small builder functions fill the
// rows, three tables group them by subject, and ReadThenWrite runs them all. A second suite
// applies general properties to each name in the type catalogue, and a last test holds the size of
// that catalogue. The numbers here are the naming policies as RunRow takes them.
constexpr int kCamel = 0, kSnake = 1, kKebab = 2, kDeclared = 3;
// The prefixes are std::string objects so that S + "Book" joins into the full type name; two plain
// literals could not be added.
const std::string S = "Orrinvale.DataAccess.SQLite.";
const std::string M = "Orrinvale.Models.";
const std::string C = "Orrinvale.Commands.Contracts.";

// Rows are filled by position, so the order of the fields matters to every builder below. When
// ErrorKind is set the test ignores Exact and Contains; when nothing is set it would only check
// that the read succeeds.
struct RuleCase {
    const char* Name;
    // A catalogue name; a list: prefix selects the list of that record instead of the record
    // itself.
    std::string Type;
    // Read and Write are separate policies, so a row can take in kebab-case names and write
    // declared ones.
    int Read;
    bool CaseInsensitive;
    int Write;
    std::string Input;
    std::optional<std::string> Exact;      // the whole text written back
    std::vector<std::string> Contains;     // or fragments it must hold
    std::optional<std::string> ErrorKind;  // or the failure
    // The default lets the builders leave out the trailing fields; without a message only the kind
    // of failure is compared.
    std::optional<std::string> ErrorMessage = std::nullopt;
    // Set only by rows whose expected text depends on the local time zone.
    std::optional<std::string> Zone = std::nullopt;
    friend void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.Name; }
};

// Expects the whole output, which suits small records; any change to the members of the type then
// shows up in the row.
RuleCase Writes(const char* name, std::string type, int read, bool ci, int write, std::string input, std::string out) {
    return {name, std::move(type), read, ci, write, std::move(input), std::move(out), {}, std::nullopt};
}
// Expects only fragments, so that rows on large records survive changes to members they are not
// about. Matching is fixed as case-sensitive here; the one fragment row that needs the other
// setting builds its RuleCase directly.
RuleCase Holds(const char* name, std::string type, int read, int write, std::string input,
               std::vector<std::string> fragments) {
    return {name,         std::move(type),      read,        false, write, std::move(input),
            std::nullopt, std::move(fragments), std::nullopt};
}
// Both policies are fixed to camelCase, because these failures are about the input's shape and
// values and not about naming.
RuleCase Fails(const char* name, std::string type, std::string input, std::string kind,
               std::optional<std::string> message = std::nullopt) {
    return {name,
            std::move(type),
            kCamel,
            false,
            kCamel,
            std::move(input),
            std::nullopt,
            {},
            std::move(kind),
            std::move(message)};
}
// Starts from a Holds row on Book, whose createdOn member carries the dates, and then adds the
// zone.
RuleCase InZone(const char* name, std::string zone, std::string input, std::string fragment) {
    RuleCase c = Holds(name, S + "Book", kCamel, kCamel, std::move(input), {std::move(fragment)});
    c.Zone = std::move(zone);
    return c;
}

class RecordRules : public ::testing::TestWithParam<RuleCase> {};

// A row takes one of two paths: an expected failure is checked by kind and perhaps message, and
// anything else must succeed before its text is examined.
TEST_P(RecordRules, ReadThenWrite) {
    const RuleCase& c = GetParam();
    // Must come before RunRow and stay alive during it, since dates with an offset are converted
    // to local time while the row runs.
    ScopedTimeZone zone(c.Zone);
    RowOutcome outcome = RunRow(c.Type, c.Read, c.CaseInsensitive, c.Write, c.Input);
    if (c.ErrorKind) {
        ASSERT_TRUE(outcome.ErrorKind) << "read succeeded with " << *outcome.Text;
        EXPECT_EQ(*outcome.ErrorKind, *c.ErrorKind) << outcome.ErrorMessage;
        // Rows that give only a kind leave the wording of the message open.
        if (c.ErrorMessage) {
            EXPECT_EQ(outcome.ErrorMessage, *c.ErrorMessage);
        }
        // A failed read has no output to compare, so the checks on the text below must not be
        // reached.
        return;
    }
    // Ends the test on an unexpected failure and shows its cause, before the output is
    // dereferenced below.
    ASSERT_FALSE(outcome.ErrorKind) << *outcome.ErrorKind << ": " << outcome.ErrorMessage;
    if (c.Exact) {
        EXPECT_EQ(*outcome.Text, *c.Exact);
    }
    // Each fragment is searched for on its own, so their order relative to each other is not
    // checked. Many fragments end in a comma to pin the end of a value: "uiScale":0, does not
    // match "uiScale":0.5.
    for (const std::string& fragment : c.Contains) {
        EXPECT_NE(outcome.Text->find(fragment), std::string::npos) << fragment << "\nnot in " << *outcome.Text;
    }
}

// These are compared in full, so a change of wording in the reader breaks each row that names
// them.
const char* const kStartArray = "Expected StartArray token";
const char* const kStartObject = "Expected StartObject token";

INSTANTIATE_TEST_SUITE_P(
    Naming, RecordRules,
    ::testing::Values(
        Holds("UiScaleKeepsExplicitNameUnderDeclared", S + "AppSettings", kCamel, kDeclared, R"({"uiScale":1.25})",
              {R"("AutoUpdate":false,"uiScale":1.25,"AutoIndent":false)"}),
        Holds("UiScaleKeepsExplicitNameUnderSnake", S + "AppSettings", kCamel, kSnake, R"({"uiScale":1.25})",
              {R"("auto_update":false,"uiScale":1.25,"auto_indent":false)"}),
        Holds("UiScaleCamelFormIsUnknown", S + "AppSettings", kCamel, kCamel, R"({"uIScale":2,"UIScale":3})",
              {R"("uiScale":0,)"}),
        RuleCase{"UiScaleMatchesAnyCaseWhenAsked",
                 S + "AppSettings",
                 kCamel,
                 true,
                 kCamel,
                 R"({"UIScale":2})",
                 std::nullopt,
                 {R"("uiScale":2,)"},
                 std::nullopt},
        Holds("MarkerAnchorFollowsPolicyPointsDoNot", S + "MapMarker", kCamel, kDeclared,
              R"({"x":0.5,"y":0.25,"points":[{"x":0.1,"y":0.2}]})",
              {R"("X":0.5,"Y":0.25,)", R"("Points":[{"x":0.1,"y":0.2}],)"}),
        Writes("PointNamesFixedUnderKebab", S + "MapPoint", kKebab, false, kKebab, R"({"x":1,"y":2})",
               R"({"x":1,"y":2})"),
        Writes("PointCapitalNamesSkippedCaseSensitive", S + "MapPoint", kDeclared, false, kCamel, R"({"X":1,"Y":2})",
               R"({"x":0,"y":0})"),
        Writes("PointCapitalNamesMatchCaseInsensitive", S + "MapPoint", kCamel, true, kCamel, R"({"X":1,"Y":2})",
               R"({"x":1,"y":2})"),
        Writes("MixedRecordOnlyUpdatedOnFollowsPolicy", M + "LastEditedSceneResult", kKebab, false, kDeclared,
               R"({"sceneId":4,"updated-on":"2024-05-01T10:00:00Z"})",
               R"({"worldId":0,"worldName":null,"bookId":0,"bookTitle":null,"chapterTitle":null,"sceneId":4,)"
               R"("sceneName":null,"UpdatedOn":"2024-05-01T10:00:00Z"})"),
        Writes("FixedNamesIgnoreDeclaredPolicy", C + "CountResult", kDeclared, false, kDeclared, R"({"count":3})",
               R"({"count":3})"),
        Writes("PolicyNamesUnderDeclared", M + "FunctionResult", kDeclared, false, kDeclared,
               R"({"Success":true,"Message":"ok","success":false})", R"({"Success":true,"Message":"ok"})"),
        Writes("DeclaredNamesUnknownUnderCamel", M + "FunctionResult", kCamel, false, kCamel,
               R"({"Success":true,"Message":"ok"})", R"({"success":false,"message":null})"),
        Holds("FormFieldNamesFixedInsideKebabCharacter", S + "Character", kCamel, kKebab,
              R"({"fields":[{"wellKnownKey":"character.aliases","targetTypeId":2}]})",
              {R"("wellKnownKey":"character.aliases","inverseLabel":null,"targetTypeId":2,"targets":null}])",
               R"("created-on":)"}),
        Holds("NestedPlotsFollowStorylinePolicy", S + "Storyline", kCamel, kSnake,
              R"({"plots":[{"storylineId":4,"bookIds":[1,2]}]})",
              {R"("book_ids":null,"plots":[{"id":0,"storyline_id":4,"name":null,"archetype":null,"summary":null,)"
               R"("book_ids":[1,2],"position":0,)"}),
        Writes("MemberlessRecordSkipsEverything", "Orrinvale.Services.PathHelper", kCamel, false, kCamel,
               R"({"a":{"b":[1,{"c":null}]},"d":3})", "{}"),
        Writes("EscapedNameMatchesNothing", M + "ItemPosition", kCamel, false, kCamel, R"({"\u0069d":5,"position":2})",
               R"({"id":0,"position":2})")),
    [](const auto& info) { return std::string(info.param.Name); });

// Absent, null and empty must stay distinct through a read and a write. 9007199254740993 is 2^53 +
// 1, which a double cannot hold, so the row fails if the value ever passes through one. A date
// with an offset is moved to local time: 14:07:09+02:00 is 12:07:09 in UTC, which in New York in
// July is 08:07:09-04:00. A date ending in Z keeps its Z, while the converted one is written with
// +00:00 even in UTC.
INSTANTIATE_TEST_SUITE_P(
    NullsAndNumbers, RecordRules,
    ::testing::Values(
        Holds("AbsentListIsNull", S + "Scene", kCamel, kCamel, "{}", {R"("snapshots":null,)"}),
        Holds("EmptyListStaysEmpty", S + "Scene", kCamel, kCamel, R"({"snapshots":[]})", {R"("snapshots":[],)"}),
        Holds("NullElementKept", S + "Scene", kCamel, kCamel, R"({"snapshots":[null,{"id":1}]})",
              {R"("snapshots":[null,{"id":1,"sceneId":0,"content":null,"createdOn":"0001-01-01T00:00:00"}],)"}),
        Holds("NullStringAndEmptyStringDiffer", S + "Note", kCamel, kCamel, R"({"name":"","content":null})",
              {R"("name":"","content":null,)"}),
        Holds("IntListKeepsOrderAndRepeats", S + "Draft", kCamel, kCamel, R"({"hiddenFrontMatter":[3,1,3]})",
              {R"("hiddenFrontMatter":[3,1,3],)"}),
        Holds("StringListKeepsNullElements", M + "SearchRequest", kCamel, kCamel, R"({"kinds":["scene",null,""]})",
              {R"("kinds":["scene",null,""])"}),
        Holds("NullableIntNullAndZeroDiffer", S + "PlotEvent", kCamel, kCamel, R"({"positionX":0,"positionY":null})",
              {R"("positionX":0,"positionY":null,)"}),
        Holds("LongCountsBeyond32Bits", S + "WritingStatsByDay", kCamel, kCamel,
              R"({"totalSeconds":3000000000,"netWordsWritten":-120})",
              {R"("totalSeconds":3000000000,)", R"("netWordsWritten":-120,)"}),
        Holds("LongChunkLength", M + "LocationMapImageChunk", kCamel, kCamel, R"({"totalLength":9007199254740993})",
              {R"("totalLength":9007199254740993,)"}),
        Holds("FloatMemberKeepsShortForm", "Orrinvale.Services.Exporters.ExportOptions", kCamel, kCamel,
              R"({"lineHeight":1.3,"fontSize":12})", {R"("fontSize":12,"lineHeight":1.3,)"}),
        Holds("DoubleExponentForms", S + "Book", kCamel, kCamel, R"({"volumeNumber":0.00001})",
              {R"("volumeNumber":1E-05,)"}),
        Holds("UpdatedOnNullAccepted", S + "Book", kCamel, kCamel, R"({"updatedOn":null,"lastWrittenOn":null})",
              {R"("updatedOn":null,"lastWrittenOn":null})"}),
        Holds("LastWrittenOnIsRead", S + "Book", kCamel, kCamel, R"({"lastWrittenOn":"2024-03-05T14:07:09Z"})",
              {R"("lastWrittenOn":"2024-03-05T14:07:09Z"})"}),
        Holds("IsMissingIsRead", S + "World", kCamel, kCamel, R"({"id":3,"isMissing":true})",
              {R"({"id":3,"name":null,"folderPath":null,"createdOn":"0001-01-01T00:00:00","lastOpenedOn":null,)"
               R"("isMissing":true})"}),
        Holds("TiledIsRead", S + "LocationMap", kCamel, kCamel, R"({"tiled":true})", {R"("tiled":true})"}),
        Holds("DateOnlyIsUnspecifiedMidnight", S + "Book", kCamel, kCamel, R"({"createdOn":"2024-03-05"})",
              {R"("createdOn":"2024-03-05T00:00:00",)"}),
        Holds("UtcFractionTrimmed", S + "Book", kCamel, kCamel, R"({"createdOn":"2024-03-05T14:07:09.1230000Z"})",
              {R"("createdOn":"2024-03-05T14:07:09.123Z",)"}),
        InZone("OffsetBecomesLocalTimeInUtc", "UTC", R"({"createdOn":"2024-03-05T14:07:09+02:00"})",
               R"("createdOn":"2024-03-05T12:07:09+00:00",)"),
        InZone("OffsetBecomesLocalTimeInNewYork", "America/New_York", R"({"createdOn":"2024-07-05T14:07:09+02:00"})",
               R"("createdOn":"2024-07-05T08:07:09-04:00",)")),
    [](const auto& info) { return std::string(info.param.Name); });

// The kind tells what went wrong. A missing array or object start gives format with a fixed
// message. A token of the wrong sort, such as a string or null for a number, gives
// readerInvalidOperation. A token of the right sort whose value does not fit gives readerFormat,
// as with 2.5, 1e3 or 3000000000 for a 32-bit integer. A name that the catalogue lacks gives
// notSupported, and a list needs its own entry there.
INSTANTIATE_TEST_SUITE_P(
    Errors, RecordRules,
    ::testing::Values(
        Fails("RecordGivenArray", S + "Map", "[]", "format", kStartObject),
        Fails("ListGivenObject", "list:" + S + "Book", "{}", "format", kStartArray),
        Fails("ListMemberGivenNumber", S + "Scene", R"({"snapshots":5})", "format", kStartArray),
        Fails("RecordElementGivenNumber", S + "Storyline", R"({"plots":[1]})", "format", kStartObject),
        Fails("NestedRecordGivenArray", M + "ImportResult", R"({"world":[]})", "format", kStartObject),
        Fails("IntElementGivenString", S + "Draft", R"({"hiddenFrontMatter":[1,"2"]})", "readerInvalidOperation"),
        Fails("IntElementGivenNull", S + "Draft", R"({"hiddenFrontMatter":[1,null]})", "readerInvalidOperation"),
        Fails("IntElementGivenFraction", S + "Draft", R"({"hiddenFrontMatter":[1,2.5]})", "readerFormat"),
        Fails("IntGivenExponent", S + "Chapter", R"({"id":1e3})", "readerFormat"),
        Fails("IntBeyond32Bits", S + "WritingStatsByDay", R"({"worldId":3000000000})", "readerFormat"),
        Fails("IntGivenNull", S + "Chapter", R"({"draftId":null})", "readerInvalidOperation"),
        Fails("LongGivenFraction", M + "LocationMapImageChunk", R"({"totalLength":1.5})", "readerFormat"),
        Fails("CreatedOnGivenNull", S + "Book", R"({"createdOn":null})", "readerInvalidOperation"),
        Fails("DateNotIso", M + "LastEditedSceneResult", R"({"updatedOn":"yesterday"})", "readerFormat"),
        Fails("StringGivenNumber", S + "DictionaryWord", R"({"word":5})", "readerInvalidOperation"),
        Fails("BoolGivenNull", S + "AppSettings", R"({"spellcheckEnabled":null})", "readerInvalidOperation"),
        Fails("UnknownType", S + "Nope", "{}", "notSupported"),
        Fails("ListOfPlotIsNotRegistered", "list:" + S + "Plot", "[]", "notSupported")),
    [](const auto& info) { return std::string(info.param.Name); });

// Properties of every registered type, whatever its members.
class EveryRegisteredType : public ::testing::TestWithParam<std::string> {};

// Whatever a type writes for its zero state must be accepted by its own reader. A member written
// as null that could not be read as null, for example, would fail on the second pass.
TEST_P(EveryRegisteredType, ItsOwnOutputReadsBackUnchangedUnderEveryPolicy) {
    const std::string& type = GetParam();
    // A list gets one empty record and one null element, so both kinds of element pass through the
    // round trip.
    std::string zero = type.starts_with("list:") ? "[{},null]" : "{}";
    for (int policy : {kCamel, kSnake, kKebab, kDeclared}) {
        // Reading and writing use the same policy; with different ones the second read would skip
        // the renamed members.
        RowOutcome first = RunRow(type, policy, false, policy, zero);
        ASSERT_TRUE(first.Text) << first.ErrorMessage;
        RowOutcome second = RunRow(type, policy, false, policy, *first.Text);
        ASSERT_TRUE(second.Text) << second.ErrorMessage;
        // The policy number is printed because the loop runs all four within a single test.
        EXPECT_EQ(*second.Text, *first.Text) << "policy " << policy;
    }
}

// Holds for records and lists alike: a null at the top level stays null and does not turn into an
// empty object or array.
TEST_P(EveryRegisteredType, NullReadsAndWritesAsNull) {
    EXPECT_EQ(RunRow(GetParam(), kCamel, false, kCamel, "null").Text, "null");
}

std::vector<std::string> RegisteredNames() {
    // Has to come first, because gtest builds the parameter list before any test body runs and
    // cannot rely on a test to register the types. The Catalogue test calls this function again,
    // so registration must bear being repeated.
    EnsureWireTypesRegistered();
    return json::TypeCatalogue::Names();
}

// One set of tests is made per catalogue entry, so a newly registered type is covered without
// adding a row.
INSTANTIATE_TEST_SUITE_P(Catalogue, EveryRegisteredType, ::testing::ValuesIn(RegisteredNames()), [](const auto& info) {
    std::string name = info.param;
    for (char& c : name) {
        // Test names allow only letters, digits and underscores, so list:Orrinvale.Models.X would
        // become list_Orrinvale_Models_X. The cast is needed because isalnum is undefined for
        // negative char values. Two type names that differ only in punctuation would collide.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
});

// Sorts the names by prefix; the three prefixes exclude one another, so the order of the checks
// does not matter. An unexpected name is reported without stopping the loop, so a single run lists
// them all.
TEST(Catalogue, HoldsTheApplicationRecordsListTypesAndHostRecords) {
    int records = 0, lists = 0, host = 0;
    for (const std::string& name : RegisteredNames()) {
        if (name.starts_with("Orrinvale."))
            ++records;
        else if (name.starts_with("list:Orrinvale."))
            ++lists;
        else if (name.starts_with("Brask.Native."))
            ++host;
        else
            ADD_FAILURE() << "unexpected type " << name;
    }
    // The counts are exact, so adding or removing a registered type means changing them here too;
    // this also catches a type that silently drops out of the catalogue, which the suite above
    // would merely stop testing.
    EXPECT_EQ(records, 110);
    EXPECT_EQ(lists, 23);
    EXPECT_EQ(host, 2);
}

}  // namespace
}  // namespace orv::wire::testing
