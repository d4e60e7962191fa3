// The raw-value scanner and the primitive rules: exact cut-out texts and the values each rule accepts.
#include "host/ArgumentScanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/HostErrors.h"

namespace orv::host {
namespace {

// Raw holds the expected texts in member order. Member names are left out, because the scanner's
// table is compared by position alone.
struct ScanCase {
    const char* Label;
    std::string Arguments;
    std::vector<std::string> Raw;
};

class ArgumentScannerTest : public testing::TestWithParam<ScanCase> {};

// The size check is fatal, so the loop never indexes past the end of c.Raw when the scanner cuts
// too many values.
TEST_P(ArgumentScannerTest, CutsRawValuesInOrder) {
    const ScanCase& c = GetParam();
    RawValueTable table = ParseJsonToObject(c.Arguments);
    ASSERT_EQ(table.size(), c.Raw.size());
    for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(std::string(table[i]), c.Raw[i]) << "p" << i;
}

// Brackets and braces inside strings must not count as nesting, nor may an escaped quote end a
// string. A colon followed directly by a comma yields an empty value, but a last name with no
// colon yields no entry: {"a":1,"b"} gives just "1". In the unclosed array case the final brace
// closes the object, so the value is all that stands before it: [1,{"b":2}.
INSTANTIATE_TEST_SUITE_P(
    Objects, ArgumentScannerTest,
    testing::Values(
        ScanCase{"Empty", "", {}}, ScanCase{"EmptyBraces", " {} ", {}},
        ScanCase{"Scalars", R"({"a":1,"b":true,"c":null,"d":-2.5e3})", {"1", "true", "null", "-2.5e3"}},
        ScanCase{"NestedObjectAsWritten",
                 R"({"a":7,"b":{ "x" : [1, {"y":2}] },"c":3})",
                 {"7", R"({ "x" : [1, {"y":2}] })", "3"}},
        ScanCase{
            "UnbalancedBracesInStrings", R"({"a":{"s":"}}]]{","t":"\"}"},"b":1})", {R"({"s":"}}]]{","t":"\"}"})", "1"}},
        ScanCase{"ArrayWithBracketStrings", R"({"a":["]","[",{"k":"]"}],"b":2})", {R"(["]","[",{"k":"]"}])", "2"}},
        ScanCase{"EscapedQuoteInString", R"({"s":"say \"hi\"","n":1})", {R"("say \"hi\"")", "1"}},
        ScanCase{"EscapedBackslashAtEnd", R"({"s":"C:\\","n":4})", {R"("C:\\")", "4"}},
        ScanCase{"ColonInsideName", R"({"a:b":5})", {"5"}},
        ScanCase{"EmptyValueBeforeComma", R"({"a":,"b":2})", {"", "2"}},
        ScanCase{"LastMemberWithoutValue", R"({"a":1,"b"})", {"1"}},
        ScanCase{"WhiteSpaceEverywhere", "{ \"a\" :\n 1 ,\t\"b\" : \"x\" }", {"1", "\"x\""}},
        ScanCase{"UnclosedArrayTakesRest", R"({"a":[1,{"b":2}})", {R"([1,{"b":2})"}}),
    [](const testing::TestParamInfo<ScanCase>& info) { return info.param.Label; });

// The last two texts start and end with the right braces and still fail. In {"a":1},{"b":2} the
// first object closes before the end; in {"a":{"b":1} the only closing brace belongs to the inner
// object. An unclosed array, by contrast, is accepted by the cases above.
TEST(ArgumentScannerErrors, NonObjectTextIsRefused) {
    for (const char* text : {"null", "[1,2]", "5", "\"x\"", "{\"a\":1", "{\"a\":1},{\"b\":2}", "{\"a\":{\"b\":1}"}) {
        try {
            ParseJsonToObject(text);
            // Non-fatal, so the remaining texts are still tried after one is wrongly accepted.
            ADD_FAILURE() << "accepted " << text;
        } catch (const ArgumentError& e) {
            EXPECT_STREQ(e.what(), "Invalid JSON object") << text;
        }
    }
}

// The closing brace of the first text lies inside the open string, so it ends neither the value
// nor the object. The second call begins on the opening quote and runs out of text.
TEST(ArgumentScannerErrors, UnterminatedStringValueFails) {
    EXPECT_THROW(ParseJsonToObject(R"({"a":"abc})"), ArgumentError);
    std::size_t position = 0;
    EXPECT_THROW(ExtractRawJsonValue(R"("abc)", position), ArgumentError);
}

TEST(PrimitiveRules, TextDecodesEscapesAndPassesOtherValuesAsText) {
    EXPECT_EQ(DecodeStringArgument(R"("say \"hi\"")"), "say \"hi\"");
    EXPECT_EQ(DecodeStringArgument(R"("C:\\")"), "C:\\");
    EXPECT_EQ(DecodeStringArgument(R"("\/\b\f\n\r\t")"), "/\b\f\n\r\t");
    // The second and third escapes are a surrogate pair and must join into one character: 0x10000
    // + 0x3D * 0x400 + 0x200 = 0x1F600.
    EXPECT_EQ(DecodeStringArgument(R"("\u00e9\ud83d\ude00")"), "\u00e9\U0001F600");
    // A high surrogate with no partner becomes the replacement character, and the text after it is
    // kept.
    EXPECT_EQ(DecodeStringArgument(R"("\ud800x")"), "\uFFFDx");
    EXPECT_EQ(DecodeStringArgument(R"("null")"), "null");
    // Raw text that is not a JSON string passes through as written, inner space included.
    EXPECT_EQ(DecodeStringArgument(R"({"a": [1]})"), R"({"a": [1]})");
    EXPECT_EQ(DecodeStringArgument("42"), "42");
    // An unknown or cut-off escape gives nullopt for the whole value; there is no exception and no
    // partial text.
    EXPECT_EQ(DecodeStringArgument(R"("bad \x escape")"), std::nullopt);
    EXPECT_EQ(DecodeStringArgument(R"("\u12")"), std::nullopt);
}

// One raw text with its expected result under the 32-bit and the 64-bit range; nullopt means
// refused.
struct IntegerCase {
    std::string Raw;
    std::optional<long long> Int32;
    std::optional<long long> Int64;
};

TEST(PrimitiveRules, IntegersNeedPlainDigitsThatFit) {
    // The edges sit on both sides of each range: 2147483648 is one too large for 32 bits and still
    // fits 64. The smallest 64-bit value comes from numeric_limits because its digits without the
    // sign do not fit a long long literal.
    const std::vector<IntegerCase> cases = {
        {"5", 5, 5},
        {"-7", -7, -7},
        {"+3", 3, 3},
        {" 12 ", 12, 12},
        {"2147483647", 2147483647, 2147483647},
        {"-2147483648", -2147483648LL, -2147483648LL},
        {"2147483648", std::nullopt, 2147483648LL},
        {"9223372036854775807", std::nullopt, 9223372036854775807LL},
        {"-9223372036854775808", std::nullopt, std::numeric_limits<long long>::min()},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"5.0", std::nullopt, std::nullopt},
        {"1e3", std::nullopt, std::nullopt},
        {"\"5\"", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseIntegerArgument(c.Raw, INT32_MIN, INT32_MAX), c.Int32) << c.Raw;
        EXPECT_EQ(ParseIntegerArgument(c.Raw, INT64_MIN, INT64_MAX), c.Int64) << c.Raw;
    }
}

TEST(PrimitiveRules, FloatingPointFormsAndRefusals) {
    EXPECT_EQ(ParseDoubleArgument("1.5"), 1.5);
    EXPECT_EQ(ParseDoubleArgument("-2.5e-3"), -2.5e-3);
    EXPECT_EQ(ParseDoubleArgument("+4"), 4.0);
    EXPECT_EQ(ParseDoubleArgument(".5"), 0.5);
    EXPECT_EQ(ParseDoubleArgument("1E+2"), 100.0);
    // A number beyond the range of double is not refused: too large becomes infinity, too small
    // becomes zero.
    EXPECT_TRUE(std::isinf(*ParseDoubleArgument("1e999")));
    EXPECT_EQ(ParseDoubleArgument("1e-999"), 0.0);
    // The expectation is a float literal, since 1.3f and 1.3 are different numbers.
    EXPECT_EQ(ParseFloatArgument("1.3"), 1.3f);
    // Digits are required somewhere in the mantissa and after an exponent mark, so "." and "1e"
    // fail although ".5" passes.
    for (const char* bad : {"1,5", "\"1.5\"", "NaN", "Infinity", "1e", "e5", "", "."}) {
        EXPECT_EQ(ParseDoubleArgument(bad), std::nullopt) << bad;
    }
}

// White space around the word is tolerated as well as case. Quoted words and numbers are refused,
// so nothing but a JSON-like literal converts.
TEST(PrimitiveRules, BoolIgnoresCaseOnly) {
    EXPECT_EQ(ParseBoolArgument("true"), true);
    EXPECT_EQ(ParseBoolArgument("FALSE"), false);
    EXPECT_EQ(ParseBoolArgument(" True "), true);
    EXPECT_EQ(ParseBoolArgument("\"true\""), std::nullopt);
    EXPECT_EQ(ParseBoolArgument("1"), std::nullopt);
}

}  // namespace
}  // namespace orv::host
