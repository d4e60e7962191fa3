// One table of read-then-write cases over every rule of the codec: naming, members, kinds, lists, dates, errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>

#include "tests/json/TestRecords.h"

namespace orv::json::test {
namespace {

// Every row names a type, an input text and two sets of options: the text is read under the first
// and written back under the second. Cases() builds the rows, and GoogleTest turns each into a
// test of its own. The fixture puts the row's time zone into the environment before the body runs
// and restores the old one afterwards, so rows must not run on parallel threads of one process.
// RoundTrip picks the function for the type, and the body compares either the exact output or the
// kind, and sometimes the message, of the JsonError thrown.
constexpr BraskJsonOptions kCamel{0, false, false, false};
// The first field selects the naming form: 0 camelCase, 1 snake_case, 2 kebab-case, 3 the declared
// names. The rows with 7 and -1 pin that values outside this range act like 3.
constexpr BraskJsonOptions kSnake{1, false, false, false};
constexpr BraskJsonOptions kKebab{2, false, false, false};
constexpr BraskJsonOptions kDeclared{3, false, false, false};
constexpr BraskJsonOptions kCamelCi{0, false, true, false};
// The second field turns on line breaks with two spaces per level; empty lists stay on one line as
// [].
constexpr BraskJsonOptions kDeclaredIndented{3, true, false, false};

// Read and Write are separate so that one row can test a single side: reading {} as camelCase and
// writing it as snake_case shows the written names alone.
struct Case {
    // Also becomes the test's name, so it must be unique among the rows and hold only letters,
    // digits and underscores.
    const char* Name;
    const char* Type;  // catalogue name, or one of the primitive names of RoundTripPrimitive
    BraskJsonOptions Read;
    std::string Input;
    BraskJsonOptions Write;
    std::optional<std::string> Expect;  // none when an error is expected
    // Looked at only when Expect is empty.
    ErrorKind Kind = ErrorKind::Format;
    const char* Message = nullptr;  // nullptr: the message is not checked
    // Matters for dates with an offset, which are read into local time. 14:07:09+02:00 is 12:07:09
    // UTC, so in March it is written as 12:07:09+00:00 under UTC, 13:07:09+01:00 under Paris and
    // 07:07:09-05:00 under New York.
    const char* Tz = "UTC";
};

Case Ok(const char* name, const char* type, BraskJsonOptions read, std::string input, BraskJsonOptions write,
        std::string expect, const char* tz = "UTC") {
    // The values are matched to the members of Case by position, so a member added or moved there
    // needs the same change here and in Err. The kind and message are only placeholders to reach
    // Tz.
    return Case{name, type, read, std::move(input), write, std::move(expect), ErrorKind::Format, nullptr, tz};
}

// The kinds follow a pattern. Format is for malformed text, and for a record or list that does not
// begin with its opening token. ReaderInvalidOperation is for a token of the wrong type, such as
// "5" or null for an integer. ReaderFormat is for a token of the right type whose text does not
// fit, such as 1.5 or 2147483648 for an int32, or "yesterday" for a date.
Case Err(const char* name, const char* type, BraskJsonOptions read, std::string input, ErrorKind kind,
         const char* message = nullptr) {
    // The write options have no effect on a row that fails while reading, and Tz keeps its
    // default.
    return Case{name, type, read, std::move(input), kDeclared, std::nullopt, kind, message};
}

using RoundTripFn = std::string (*)(std::string_view, const BraskJsonOptions&, const BraskJsonOptions&);

// Maps short type names to instantiations of one template. They all share the RoundTripFn
// signature, so plain function pointers are enough; the map is built on the first call and shared
// by later ones.
const std::map<std::string, RoundTripFn>& Primitives() {
    static const std::map<std::string, RoundTripFn> table = {
        {"int32", &detail::RoundTripAs<std::int32_t>},
        {"int32?", &detail::RoundTripAs<std::optional<std::int32_t>>},
        {"int64", &detail::RoundTripAs<std::int64_t>},
        {"double", &detail::RoundTripAs<double>},
        {"float", &detail::RoundTripAs<float>},
        {"bool", &detail::RoundTripAs<bool>},
        {"string", &detail::RoundTripAs<std::string>},
        {"string?", &detail::RoundTripAs<std::optional<std::string>>},
        {"date", &detail::RoundTripAs<DateTime>},
        {"list:int", &detail::RoundTripAs<IntList>},
        {"list:string", &detail::RoundTripAs<List<std::string>>},
        {"listlist:Inner", &detail::RoundTripAs<std::optional<std::vector<List<Inner>>>>},
        {"vector:Inner", &detail::RoundTripAs<std::vector<Inner>>},
        {"Inner", &detail::RoundTripAs<Inner>},
    };
    return table;
}

std::string RoundTrip(const Case& c) {
    auto it = Primitives().find(c.Type);
    // The local table goes first, so a name found there never reaches the catalogue. The
    // difference shows on null: "Inner" is read here as a plain record and refuses it, while a
    // catalogue record such as kRpc accepts null at the root and writes it back.
    if (it != Primitives().end()) return it->second(c.Input, c.Read, c.Write);
    return TypeCatalogue::RoundTrip(c.Type, c.Input, c.Read, c.Write);
}

// Builds depth arrays around inner: Nested(2, "1") gives [[1]]. The depth rows put the result
// inside an object, which counts as a level too, so 63 arrays reach the accepted depth of 64 and
// 64 arrays reach the refused 65. The depth must not be negative, as the cast would turn it into a
// huge length.
std::string Nested(int depth, const char* inner) {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

const char* const kRpc = "Brask.Native.RPCMessage";
const char* const kSim = "Brask.Native.SingleInstanceMessage";
const char* const kAll = "Orrinvale.Test.Everything";
// Its members show how names are split: each capital starts a new word, so UIScale becomes
// uIScale, u_i_scale or u-i-scale. The member pdfBase64 keeps its spelling under every policy.
const char* const kNaming = "Orrinvale.Test.Naming";
// Not a key of Primitives, so it is served by the catalogue, where a null root is accepted;
// "vector:Inner" in the local table refuses null.
const char* const kInnerList = "list:Orrinvale.Test.Inner";

// What an Everything record looks like after reading {}: numbers are 0, the plain date is tick 0
// without a suffix, and optional members, strings, records and lists are null. Rows that change
// one member derive their expected text from this one through With, so a new member or another
// order must be entered here first.
const char* const kZeroCamel =
    R"({"text":null,"count":0,"big":0,"ratio":0,"scale":0,"flag":false,"at":"0001-01-01T00:00:00",)"
    R"("maybeCount":null,"maybeRatio":null,"maybeAt":null,"child":null,"children":null,"words":null,"ids":null,)"
    R"("uiScale":0})";
// Serves as both input and expected output, so each value has to be in its written form already,
// such as 1E-05 rather than 0.00001. 9007199254740993 is 2^53 + 1, which a double cannot hold, so
// the row fails if the 64-bit integer ever passes through one.
const char* const kFullCamel =
    R"({"text":"t","count":-7,"big":9007199254740993,"ratio":0.1,"scale":1.3,"flag":true,)"
    R"("at":"2024-03-05T14:07:09.123Z","maybeCount":5,"maybeRatio":1E-05,"maybeAt":"2024-03-05T14:07:09.5",)"
    R"("child":{"id":1,"name":"c"},"children":[null,{"id":2,"name":null}],"words":["a",null,""],"ids":[1,-2,0],)"
    R"("uiScale":1.5})";

// Wraps one member of Everything into an object and gives what the camelCase write of the zero record with that
// member changed looks like.
std::string With(const std::string& member, const std::string& value, std::string zero = kZeroCamel) {
    // The closing quote and colon belong to the key, so that "child" does not match "children".
    std::string key = "\"" + member + "\":";
    // The member must be present in the text, because the result of find is used without a test.
    std::size_t at = zero.find(key) + key.size();
    // The old value is taken to end at the next comma or brace. That holds for the zeros and nulls
    // of kZeroCamel, with the brace ending the last member, uiScale. It would not hold for a
    // member that was already given a list such as [1,2], which would be cut at its inner comma.
    std::size_t end = zero.find_first_of(",}", at);
    // To change two members, the calls are nested: With("ids", "[3]", With("count", "4")) sets
    // count first and then edits that result.
    return zero.substr(0, at) + value + zero.substr(end);
}
// The value goes in as raw JSON, so a string needs its own quotes: "5" with quotes gives
// {"count":"5"}. This also lets rows pass malformed values such as 01.
std::string Obj(const std::string& member, const std::string& value) {
    return "{\"" + member + "\":" + value + "}";
}

// The rows are grouped by rule, and within a group the accepted and refused forms stand side by
// side to mark the boundary. Some pairs depend on each other: the last of two equal names wins,
// yet {"count":"x","count":1} still fails, because the first value is read before the second
// replaces it. In the same way a malformed value fails even inside a member that would be skipped,
// while text after the root value is not read at all.
std::vector<Case> Cases() {
    // Used both as an input and as an expected output.
    static const std::string rpcX = R"({"message":"x"})";
    // The number rows fix where the written form changes. A double of 0.0001 and of 1e16 is
    // written in plain digits, but 0.00001 becomes 1E-05 and 1e17 becomes 1E+17. A float changes
    // earlier: 1e9 is already 1E+09. The value 16777217 is 2^24 + 1, which single precision cannot
    // hold, so it comes back as 16777216. Negative zero keeps its sign as a double, while an
    // integer -0 is written as 0. Too small a double reads as zero, too large a one is an error.
    std::vector<Case> v = {
        // Member naming: only the selected form matches; explicit names win under every policy.
        Ok("rpc_declared_by_default", kRpc, kDeclared, R"({"Message":"hi"})", kDeclared, R"({"Message":"hi"})"),
        Ok("rpc_null_camel", kRpc, kCamel, "{}", kCamel, R"({"message":null})"),
        Ok("rpc_null_declared", kRpc, kCamel, "{}", kDeclared, R"({"Message":null})"),
        Ok("rpc_pascal_unknown_under_camel", kRpc, kCamel, R"({"Message":"x"})", kCamel, R"({"message":null})"),
        Ok("rpc_camel_unknown_under_declared", kRpc, kDeclared, rpcX, kDeclared, R"({"Message":null})"),
        Ok("rpc_ci_capitals", kRpc, kCamelCi, R"({"MESSAGE":"x"})", kCamel, rpcX),
        Ok("rpc_ci_mixed", kRpc, kCamelCi, R"({"mEsSaGe":"x"})", kCamel, rpcX),
        Ok("rpc_ci_length_differs", kRpc, kCamelCi, R"({"messages":"x"})", kCamel, R"({"message":null})"),
        Ok("rpc_escaped_name_matches_nothing", kRpc, kCamelCi, R"({"\u006Dessage":"x"})", kCamel,
           R"({"message":null})"),
        Ok("rpc_last_duplicate_wins", kRpc, kCamel, R"({"message":"a","message":"b"})", kCamel, R"({"message":"b"})"),
        Ok("rpc_trailing_text_unread", kRpc, kCamel, R"({"message":"x"} trailing {[)", kCamel, rpcX),
        Ok("rpc_second_value_unread", kRpc, kCamel, R"({"message":"x"}{"message":"y"})", kCamel, rpcX),
        Ok("rpc_null_root", kRpc, kCamel, "null", kCamel, "null"),
        Ok("naming_camel", kNaming, kCamel, "{}", kCamel,
           R"({"installationId":null,"uIScale":0,"pdfBase64":0,"hasAnyStats":false,"x":0})"),
        Ok("naming_snake", kNaming, kCamel, "{}", kSnake,
           R"({"installation_id":null,"u_i_scale":0,"pdfBase64":0,"has_any_stats":false,"x":0})"),
        Ok("naming_kebab", kNaming, kCamel, "{}", kKebab,
           R"({"installation-id":null,"u-i-scale":0,"pdfBase64":0,"has-any-stats":false,"x":0})"),
        Ok("naming_declared", kNaming, kCamel, "{}", kDeclared,
           R"({"InstallationId":null,"UIScale":0,"pdfBase64":0,"HasAnyStats":false,"X":0})"),
        Ok("naming_policy_7_is_declared", kNaming, kCamel, "{}", BraskJsonOptions{7, false, false, false},
           R"({"InstallationId":null,"UIScale":0,"pdfBase64":0,"HasAnyStats":false,"X":0})"),
        Ok("naming_policy_minus_1_is_declared", kNaming, kCamel, "{}", BraskJsonOptions{-1, false, false, false},
           R"({"InstallationId":null,"UIScale":0,"pdfBase64":0,"HasAnyStats":false,"X":0})"),
        Ok("naming_snake_reads_only_snake", kNaming, kSnake,
           R"({"installationId":"camel","installation_id":"snake","u_i_scale":3,"pdfBase64":4})", kCamel,
           R"({"installationId":"snake","uIScale":3,"pdfBase64":4,"hasAnyStats":false,"x":0})"),
        Ok("naming_kebab_reads_kebab", kNaming, kKebab, R"({"has-any-stats":true,"x":9})", kCamel,
           R"({"installationId":null,"uIScale":0,"pdfBase64":0,"hasAnyStats":true,"x":9})"),
        Ok("naming_explicit_kept_under_declared", "Orrinvale.Test.Point", kDeclared, R"({"x":1,"y":2.5})", kDeclared,
           R"({"x":1,"y":2.5})"),
        Ok("naming_explicit_ignores_policy_form", kAll, kCamel, R"({"uIScale":3,"UIScale":4})", kCamel, kZeroCamel),

        // Record template: every member written in order, zeros for absent members, unknown members skipped.
        Ok("record_empty_object_zero", kAll, kCamel, "{}", kCamel, kZeroCamel),
        Ok("record_full_round_trip", kAll, kCamel, kFullCamel, kCamel, kFullCamel),
        Ok("record_any_order_and_unknowns", kAll, kCamel,
           R"({"ids":[3],"zzz":{"a":[1,{"b":[[],{}]}],"c":null},"count":4,"deep":[[[{"x":[true,false]}]]],"u":"s"})",
           kCamel, With("ids", "[3]", With("count", "4"))),
        Ok("record_defaults_not_applied_on_read", "Orrinvale.Test.Defaults", kDeclared, "{}", kDeclared,
           R"({"ShowWordCount":false,"QuoteStyle":null,"Sizes":null})"),
        Ok("record_computed_written_not_read", "Orrinvale.Test.Computed", kDeclared,
           R"({"A":7,"IsBig":false,"double":1})", kDeclared, R"({"A":7,"IsBig":true,"double":14})"),
        Ok("record_without_members", "Orrinvale.Test.Empty", kDeclared, R"({"a":{"b":[1,2]},"c":3})", kCamel, "{}"),
        Ok("record_nested_null", kAll, kCamel, R"({"child":null})", kCamel, kZeroCamel),
        Err("record_from_array", kRpc, kCamel, "[]", ErrorKind::Format, "Expected StartObject token"),
        Err("record_from_string", kRpc, kCamel, R"("x")", ErrorKind::Format, "Expected StartObject token"),
        Err("record_from_number", kRpc, kCamel, "1", ErrorKind::Format, "Expected StartObject token"),
        Err("record_from_true", kRpc, kCamel, "true", ErrorKind::Format, "Expected StartObject token"),
        Err("record_plain_from_null", "Inner", kCamel, "null", ErrorKind::Format, "Expected StartObject token"),
        Err("record_nested_from_array", kAll, kCamel, Obj("child", "[]"), ErrorKind::Format,
            "Expected StartObject token"),
        Err("record_duplicate_still_validated", kAll, kCamel, R"({"count":"x","count":1})",
            ErrorKind::ReaderInvalidOperation),

        // Kinds: strictness of integers, floating point, booleans, strings.
        Ok("int_negative_min", kAll, kCamel, Obj("count", "-2147483648"), kCamel, With("count", "-2147483648")),
        Ok("int_minus_zero", kAll, kCamel, Obj("count", "-0"), kCamel, kZeroCamel),
        Err("int_fraction", kAll, kCamel, Obj("count", "1.5"), ErrorKind::ReaderFormat),
        Err("int_whole_fraction", kAll, kCamel, Obj("count", "1.0"), ErrorKind::ReaderFormat),
        Err("int_exponent", kAll, kCamel, Obj("count", "1e3"), ErrorKind::ReaderFormat),
        Err("int_too_large", kAll, kCamel, Obj("count", "2147483648"), ErrorKind::ReaderFormat),
        Err("int_string", kAll, kCamel, Obj("count", R"("5")"), ErrorKind::ReaderInvalidOperation,
            "Cannot get the value of a token type 'String' as a number."),
        Err("int_null", kAll, kCamel, Obj("count", "null"), ErrorKind::ReaderInvalidOperation),
        Ok("int_optional_null", kAll, kCamel, Obj("maybeCount", "null"), kCamel, kZeroCamel),
        Err("int_optional_fraction", kAll, kCamel, Obj("maybeCount", "2.5"), ErrorKind::ReaderFormat),
        Ok("int64_max", kAll, kCamel, Obj("big", "9223372036854775807"), kCamel, With("big", "9223372036854775807")),
        Err("int64_too_large", kAll, kCamel, Obj("big", "9223372036854775808"), ErrorKind::ReaderFormat),
        Ok("double_tenth", kAll, kCamel, Obj("ratio", "0.1"), kCamel, With("ratio", "0.1")),
        Ok("double_whole", kAll, kCamel, Obj("ratio", "100.0"), kCamel, With("ratio", "100")),
        Ok("double_small_plain", kAll, kCamel, Obj("ratio", "0.0001"), kCamel, With("ratio", "0.0001")),
        Ok("double_small_exponent", kAll, kCamel, Obj("ratio", "0.00001"), kCamel, With("ratio", "1E-05")),
        Ok("double_1_5e_minus_7", kAll, kCamel, Obj("ratio", "1.5e-7"), kCamel, With("ratio", "1.5E-07")),
        Ok("double_1e16_plain", kAll, kCamel, Obj("ratio", "1e16"), kCamel, With("ratio", "10000000000000000")),
        Ok("double_1e17_exponent", kAll, kCamel, Obj("ratio", "1E17"), kCamel, With("ratio", "1E+17")),
        Ok("double_negative_zero", kAll, kCamel, Obj("ratio", "-0.0"), kCamel, With("ratio", "-0")),
        Ok("double_underflow_zero", kAll, kCamel, Obj("ratio", "1e-400"), kCamel, kZeroCamel),
        Err("double_overflow", kAll, kCamel, Obj("ratio", "1e400"), ErrorKind::ReaderFormat),
        Err("double_string", kAll, kCamel, Obj("ratio", R"("1")"), ErrorKind::ReaderInvalidOperation),
        Ok("float_shortest_single", kAll, kCamel, Obj("scale", "1.3"), kCamel, With("scale", "1.3")),
        Ok("float_rounds_to_single", kAll, kCamel, Obj("scale", "16777217"), kCamel, With("scale", "16777216")),
        Ok("float_exponent_above_nine", kAll, kCamel, Obj("scale", "1e9"), kCamel, With("scale", "1E+09")),
        Err("float_overflow", kAll, kCamel, Obj("scale", "1e39"), ErrorKind::ReaderFormat),
        Err("bool_from_string", kAll, kCamel, Obj("flag", R"("true")"), ErrorKind::ReaderInvalidOperation),
        Err("bool_from_number", kAll, kCamel, Obj("flag", "1"), ErrorKind::ReaderInvalidOperation),
        Err("string_from_number", kAll, kCamel, Obj("text", "5"), ErrorKind::ReaderInvalidOperation,
            "Cannot get the value of a token type 'Number' as a string."),
        Err("string_from_object", kAll, kCamel, Obj("text", "{}"), ErrorKind::ReaderInvalidOperation),
        Ok("string_empty_is_not_null", kAll, kCamel, Obj("text", R"("")"), kCamel, With("text", R"("")")),

        // Escaping: the eight signs, control characters, non-ASCII, surrogates, invalid UTF-8.
        Ok("escape_html_signs", kRpc, kCamel, R"({"message":"<a href='x'>\"&+`\\/"})", kCamel,
           R"({"message":"\u003Ca href=\u0027x\u0027\u003E\u0022\u0026\u002B\u0060\\/"})"),
        Ok("escape_controls", kRpc, kCamel, R"({"message":"\t\n\r\b\f\u0001\u001f\u007f"})", kCamel,
           R"({"message":"\t\n\r\b\f\u0001\u001F\u007F"})"),
        Ok("escape_non_ascii_upper_hex", kRpc, kCamel, "{\"message\":\"caf\xC3\xA9 \\u00e9\"}", kCamel,
           R"({"message":"caf\u00E9 \u00E9"})"),
        Ok("escape_surrogate_pair", kRpc, kCamel, "{\"message\":\"\xF0\x9F\x98\x80 \\ud83d\\ude00\"}", kCamel,
           R"({"message":"\uD83D\uDE00 \uD83D\uDE00"})"),
        Ok("escape_lone_surrogate_reads_fffd", kRpc, kCamel, R"({"message":"a\ud800b\udc00"})", kCamel,
           R"({"message":"a\uFFFDb\uFFFD"})"),
        Ok("invalid_utf8_reads_fffd", kRpc, kCamel, "{\"message\":\"a\xFF\xC3(\"}", kCamel,
           R"({"message":"a\uFFFD\uFFFD("})"),
        Ok("string_root_escaped", "string", kCamel, R"("\u0041\/")", kCamel, R"("A/")"),
        Err("string_root_null_refused", "string", kCamel, "null", ErrorKind::ReaderInvalidOperation),
        Ok("string_optional_null", "string?", kCamel, "null", kCamel, "null"),

        // Dates: forms read, forms written, kinds, and offsets under two time zones.
        Ok("date_date_only_unspecified", "date", kCamel, R"("2024-03-05")", kCamel, R"("2024-03-05T00:00:00")"),
        Ok("date_minutes_only", "date", kCamel, R"("2024-03-05T14:07")", kCamel, R"("2024-03-05T14:07:00")"),
        Ok("date_utc", "date", kCamel, R"("2024-03-05T14:07:09Z")", kCamel, R"("2024-03-05T14:07:09Z")"),
        Ok("date_fraction_trimmed", "date", kCamel, R"("2024-03-05T14:07:09.1230000Z")", kCamel,
           R"("2024-03-05T14:07:09.123Z")"),
        Ok("date_fraction_beyond_seven_digits", "date", kCamel, R"("2024-03-05T14:07:09.12345678Z")", kCamel,
           R"("2024-03-05T14:07:09.1234567Z")"),
        Ok("date_half_second_unspecified", "date", kCamel, R"("2024-05-01T10:00:00.5")", kCamel,
           R"("2024-05-01T10:00:00.5")"),
        Ok("date_offset_to_local_utc_zone", "date", kCamel, R"("2024-03-05T14:07:09+02:00")", kCamel,
           R"("2024-03-05T12:07:09+00:00")", "UTC"),
        Ok("date_offset_to_local_paris_winter", "date", kCamel, R"("2024-03-05T14:07:09+02:00")", kCamel,
           R"("2024-03-05T13:07:09+01:00")", "Europe/Paris"),
        Ok("date_offset_to_local_paris_summer", "date", kCamel, R"("2024-07-01T12:00:00-00:30")", kCamel,
           R"("2024-07-01T14:30:00+02:00")", "Europe/Paris"),
        Ok("date_offset_to_local_new_york", "date", kCamel, R"("2024-03-05T14:07:09+02")", kCamel,
           R"("2024-03-05T07:07:09-05:00")", "America/New_York"),
        Ok("date_utc_unchanged_by_zone", "date", kCamel, R"("2024-07-01T12:00:00Z")", kCamel,
           R"("2024-07-01T12:00:00Z")", "America/New_York"),
        Ok("date_escaped_text", "date", kCamel, R"("2024-03-05T14:07:09\u002B01:00")", kCamel,
           R"("2024-03-05T14:07:09+01:00")", "Europe/Paris"),
        Ok("date_optional_null", kAll, kCamel, Obj("maybeAt", "null"), kCamel, kZeroCamel),
        Err("date_null", kAll, kCamel, Obj("at", "null"), ErrorKind::ReaderInvalidOperation),
        Err("date_number", kAll, kCamel, Obj("at", "20240305"), ErrorKind::ReaderInvalidOperation),
        Err("date_not_a_date", "date", kCamel, R"("yesterday")", ErrorKind::ReaderFormat),
        Err("date_month_13", "date", kCamel, R"("2024-13-01")", ErrorKind::ReaderFormat),
        Err("date_february_30", "date", kCamel, R"("2023-02-29T00:00:00")", ErrorKind::ReaderFormat),
        Err("date_hour_24", "date", kCamel, R"("2024-03-05T24:00:00")", ErrorKind::ReaderFormat),
        Err("date_offset_too_large", "date", kCamel, R"("2024-03-05T10:00:00+14:30")", ErrorKind::ReaderFormat),
        Err("date_lower_case_t", "date", kCamel, R"("2024-03-05t10:00:00")", ErrorKind::ReaderFormat),
        Err("date_offset_before_year_one", "date", kCamel, R"("0001-01-01T00:00:00+01:00")", ErrorKind::ReaderFormat),

        // Lists: null differs from [], null elements kept, element strictness.
        Ok("list_null_member", kAll, kCamel, Obj("words", "null"), kCamel, kZeroCamel),
        Ok("list_empty_member", kAll, kCamel, Obj("words", "[]"), kCamel, With("words", "[]")),
        Ok("list_record_null_first", kAll, kCamel, Obj("children", "[null,{}]"), kCamel,
           With("children", R"([null,{"id":0,"name":null}])")),
        Ok("list_string_null_middle", kAll, kCamel, Obj("words", R"(["a",null,"<"])"), kCamel,
           With("words", R"(["a",null,"\u003C"])")),
        Ok("list_int_values", kAll, kCamel, Obj("ids", "[1,-2,0,1]"), kCamel, With("ids", "[1,-2,0,1]")),
        Err("list_from_object", kAll, kCamel, Obj("children", "{}"), ErrorKind::Format, "Expected StartArray token"),
        Err("list_from_string", kAll, kCamel, Obj("words", R"("a")"), ErrorKind::Format, "Expected StartArray token"),
        Err("list_record_number_element", kAll, kCamel, Obj("children", "[{},1]"), ErrorKind::Format,
            "Expected StartObject token"),
        Err("list_record_array_element", kAll, kCamel, Obj("children", "[[]]"), ErrorKind::Format,
            "Expected StartObject token"),
        Err("list_string_number_element", kAll, kCamel, Obj("words", R"(["a",1])"), ErrorKind::ReaderInvalidOperation),
        Err("list_int_null_element", kAll, kCamel, Obj("ids", "[null]"), ErrorKind::ReaderInvalidOperation),
        Err("list_int_string_element", kAll, kCamel, Obj("ids", R"(["1"])"), ErrorKind::ReaderInvalidOperation),
        Err("list_int_whole_fraction", kAll, kCamel, Obj("ids", "[1.0]"), ErrorKind::ReaderFormat),
        Err("list_int_exponent", kAll, kCamel, Obj("ids", "[1e3]"), ErrorKind::ReaderFormat),
        Err("list_int_too_large", kAll, kCamel, Obj("ids", "[2147483648]"), ErrorKind::ReaderFormat),
        Ok("list_root_null", kInnerList, kCamel, "null", kCamel, "null"),
        Ok("list_root_empty", kInnerList, kCamel, "[]", kCamel, "[]"),
        Ok("list_root_records", kInnerList, kCamel, R"([{"id":1},null])", kCamel, R"([{"id":1,"name":null},null])"),
        Err("list_root_from_object", kInnerList, kCamel, "{}", ErrorKind::Format, "Expected StartArray token"),
        Err("list_plain_from_null", "vector:Inner", kCamel, "null", ErrorKind::Format, "Expected StartArray token"),
        Ok("list_of_lists", "listlist:Inner", kCamel, R"([[],null,[{"id":1}]])", kCamel,
           R"([[],null,[{"id":1,"name":null}]])"),
        Err("list_of_lists_object_item", "listlist:Inner", kCamel, "[{}]", ErrorKind::Format,
            "Expected StartArray token"),
        Ok("args_null_kept", kSim, kDeclared, R"({"Type":"open","Args":null,"Cwd":"/"})", kDeclared,
           R"({"Type":"open","Args":null,"Cwd":"/"})"),
        Ok("args_empty_kept", kSim, kDeclared, R"({"Args":[]})", kDeclared, R"({"Type":null,"Args":[],"Cwd":null})"),
        Ok("indented_layout", kSim, kDeclared, R"({"Type":"t","Args":["a"],"Cwd":null})", kDeclaredIndented,
           "{\n  \"Type\": \"t\",\n  \"Args\": [\n    \"a\"\n  ],\n  \"Cwd\": null\n}"),
        Ok("indented_empty_containers", kSim, kDeclared, R"({"Args":[]})", kDeclaredIndented,
           "{\n  \"Type\": null,\n  \"Args\": [],\n  \"Cwd\": null\n}"),

        // Malformed text fails in the reader, also inside members that are skipped.
        Err("malformed_empty_text", kRpc, kCamel, "", ErrorKind::Format),
        Err("malformed_white_space_only", kRpc, kCamel, " \n\t", ErrorKind::Format),
        Err("malformed_unclosed_object", kRpc, kCamel, R"({"message":"a")", ErrorKind::Format),
        Err("malformed_trailing_comma", kRpc, kCamel, R"({"message":"a",})", ErrorKind::Format),
        Err("malformed_in_skipped_member", kRpc, kCamel, R"({"x":[1,],"message":"a"})", ErrorKind::Format),
        Err("malformed_literal_in_skipped_member", kRpc, kCamel, R"({"x":tru,"message":"a"})", ErrorKind::Format),
        Err("malformed_comment", kRpc, kCamel, R"({/*c*/"message":"a"})", ErrorKind::Format),
        Err("malformed_single_quotes", kRpc, kCamel, R"({'message':"a"})", ErrorKind::Format),
        Err("malformed_raw_tab_in_string", kRpc, kCamel, "{\"message\":\"a\tb\"}", ErrorKind::Format),
        Err("malformed_bad_escape", kRpc, kCamel, R"({"message":"\x41"})", ErrorKind::Format),
        Err("malformed_leading_zero", kAll, kCamel, Obj("count", "01"), ErrorKind::Format),
        Err("malformed_number_garbage", "int32", kCamel, "12a", ErrorKind::Format),
        Ok("depth_64_accepted", kRpc, kCamel, "{\"x\":" + Nested(63, "1") + "}", kCamel, R"({"message":null})"),
        Err("depth_65_refused", kRpc, kCamel, "{\"x\":" + Nested(64, "1") + "}", ErrorKind::Format),
    };
    return v;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failing row would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.Name;
}

// GoogleTest creates a new fixture object for each row, so the saved zone belongs to one test
// only.
class GoldenTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        // The text is copied because the setenv below may invalidate the pointer from getenv. An
        // empty optional records that TZ was not set, which differs from set but empty.
        savedTz_ = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("TZ", GetParam().Tz, 1);
        // Makes the C library take up the new TZ; changing the variable alone need not affect
        // later local time conversions.
        tzset();
    }
    void TearDown() override {
        // A variable that was absent is removed again, because an empty TZ would not bring back
        // the system's default zone.
        if (savedTz_)
            setenv("TZ", savedTz_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> savedTz_;
};

TEST_P(GoldenTest, ReadThenWrite) {
    const Case& c = GetParam();
    // Expect decides the branch. An exception in a row that should succeed is not caught here;
    // GoogleTest reports it as a failure of that row.
    if (c.Expect) {
        EXPECT_EQ(RoundTrip(c), *c.Expect);
        return;
    }
    try {
        std::string out = RoundTrip(c);
        // Reached only if nothing was thrown; the output is included to show what was accepted.
        // Only JsonError is caught, so an exception of another type fails the row as well.
        ADD_FAILURE() << "expected " << ErrorKindName(c.Kind) << " error, got " << out;
    } catch (const JsonError& e) {
        // The names are compared rather than the enum values so that a mismatch prints readable
        // text.
        EXPECT_EQ(ErrorKindName(e.Kind()), ErrorKindName(c.Kind)) << e.what();
        if (c.Message) {
            // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
            EXPECT_STREQ(e.what(), c.Message);
        }
    }
}

// The rows are copied into GoogleTest when the suite is set up. The lambda replaces the default
// numeric suffix with the row's name, giving Json/GoldenTest.ReadThenWrite/int_null, so that a
// single row can be selected with a filter.
INSTANTIATE_TEST_SUITE_P(Json, GoldenTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace orv::json::test
