// The writer's number forms, escaping of invalid UTF-8, structure checks and limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "json/Json.h"

namespace orv::json {
namespace {

// Pins down the text the JSON writer gives for numbers, strings and whole documents, down to the
// byte. Free functions are called directly for number layout and escaping. The other tests drive a
// JsonWriter through start, name, value and end calls and compare Text or TakeText with the
// expected document. Refusals are part of the contract too: a bad value is a JsonError of kind
// Argument, while a call out of order or past the depth limit is one of kind InvalidOperation.
struct DoubleCase {
    double Value;
    const char* Text;
};

TEST(JsonWriterNumbers, DoublesUseShortestDigitsAndThePlainOrExponentLayout) {
    // The cases sit on both sides of each switch of layout. Small values stay plain down to 0.0001
    // and turn to an exponent at 0.00001. Large ones stay plain up to 17 integer digits, so 1e16
    // is written out and 1e17 becomes 1E+17. An exponent carries its sign and at least two digits,
    // and negative zero keeps its minus.
    const DoubleCase cases[] = {
        {0.1, "0.1"},
        {100.0, "100"},
        {2.0, "2"},
        {1.5e-7, "1.5E-07"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {0.00001, "1E-05"},
        {1e16, "10000000000000000"},
        {1e17, "1E+17"},
        {12345678901234567890.0, "1.2345678901234567E+19"},  // n = 17 digits but k = 20
        {-0.0, "-0"},
        {0.0, "0"},
        {-2.5, "-2.5"},
        {123456.789, "123456.789"},
        {1e300, "1E+300"},
        {5e-324, "5E-324"},
        {1.7976931348623157e308, "1.7976931348623157E+308"},
        {0.30000000000000004, "0.30000000000000004"},
    };
    for (const DoubleCase& c : cases) EXPECT_EQ(FormatJsonNumber(c.Value), c.Text) << c.Text;
}

TEST(JsonWriterNumbers, FloatsUseSinglePrecisionDigitsAndNineAsThePlainLimit) {
    // The pair holds a real float so that the single-precision overload is chosen. Widened to
    // double first, 1.3f would need the digits 1.2999999523162842 to read back. The plain layout
    // ends at nine integer digits here: 1e8f is written out, 1e9f is not.
    const std::pair<float, const char*> cases[] = {
        {1.3f, "1.3"},
        {0.1f, "0.1"},
        {1e8f, "100000000"},
        {1e9f, "1E+09"},
        {16777216.0f, "16777216"},
        {1e-5f, "1E-05"},
        {-0.0f, "-0"},
        {3.4028235e38f, "3.4028235E+38"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatJsonNumber(value), text) << text;
}

TEST(JsonWriterNumbers, NonFiniteValuesAreRefusedWithoutWritingAnything) {
    for (double bad :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        JsonWriter w;
        // An open array gives the writer some text before the refusal, so a partly written number
        // would show up after the bracket.
        w.StartArray();
        try {
            w.WriteNumber(bad);
            FAIL() << "accepted a non-finite number";
        } catch (const JsonError& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::Argument);
        }
        // The check for a finite value has to come before any output, which leaves the text at the
        // lone bracket.
        EXPECT_EQ(w.Text(), "[");
    }
    // The float overload needs the same refusal as the double one, since JSON has no form for NaN
    // in either precision.
    JsonWriter w;
    EXPECT_THROW(w.WriteNumber(std::numeric_limits<float>::quiet_NaN()), JsonError);
}

TEST(JsonWriterNumbers, IntegersArePlainDecimal) {
    JsonWriter w;
    w.StartArray();
    w.WriteNumber(std::int32_t{-7});
    // The smallest 64-bit value has no positive counterpart in its type, so code that negates it
    // before taking digits would overflow.
    w.WriteNumber(std::numeric_limits<std::int64_t>::min());
    w.WriteNumber(std::numeric_limits<std::int64_t>::max());
    w.EndArray();
    EXPECT_EQ(w.Text(), "[-7,-9223372036854775808,9223372036854775807]");
}

TEST(JsonWriterStrings, InvalidUtf8BecomesOneReplacementPerMaximalInvalidSequence) {
    // Each bad stretch is replaced as a unit only as far as it could still have begun a valid
    // sequence. E2 82 followed by a bracket is one truncated character and gives one replacement,
    // and the bracket is then read by itself. C0 can never start a character, so C0 AF gives two.
    // The first input is split into two literals because the hex escape would otherwise take in
    // the letter b.
    const std::pair<std::string, std::string> cases[] = {
        {"a\xFF"
         "b",
         "a\\uFFFDb"},                                         // a byte that never starts a sequence
        {"\xC3", "\\uFFFD"},                                   // truncated at the end
        {"\xE2\x82(", "\\uFFFD("},                             // truncated three-byte sequence: one replacement
        {"\xC0\xAF", "\\uFFFD\\uFFFD"},                        // overlong form: each byte on its own
        {"\xED\xA0\x80", "\\uFFFD\\uFFFD\\uFFFD"},             // an encoded surrogate is not UTF-8
        {"\xF4\x90\x80\x80", "\\uFFFD\\uFFFD\\uFFFD\\uFFFD"},  // above U+10FFFF
        {"\xF0\x9F\x98", "\\uFFFD"},                           // truncated four-byte sequence
        {"\xEF\xBF\xBF", "\\uFFFF"},                           // a valid noncharacter stays itself
        {"\xF4\x8F\xBF\xBF", "\\uDBFF\\uDFFF"},                // the last code point
        {"caf\xC3\xA9", "caf\\u00E9"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(EscapeJsonString(in), out) << out;
}

TEST(JsonWriterStrings, LongSafeRunsSurviveAroundEscapes) {
    // The plus sign is the one character here that needs escaping. Its six-character form takes
    // the place of one, hence 5 more characters in total. The slice from 49998 holds two letters,
    // the six of the escape and three letters, 11 in all, so a run cut short or copied twice on
    // either side would move it.
    std::string base64(100000, 'A');
    base64[50000] = '+';
    std::string escaped = EscapeJsonString(base64);
    EXPECT_EQ(escaped.size(), base64.size() + 5);
    EXPECT_EQ(escaped.substr(49998, 11), "AA\\u002BAAA");
}

// The UTF-16 form must give the UTF-8 form's bytes, or a reply written from UTF-16 text would differ from the same
// reply written from records.
TEST(JsonWriterStrings, Utf16TextEscapesAsItsUtf8FormDoes) {
    const struct {
        std::u16string Utf16;
        std::string Utf8;
    } cases[] = {
        {u"plain words", "plain words"},
        {u"<&>'\"+`\\/", "<&>'\"+`\\/"},
        {u"\b\t\n\f\r\u0001\u001F\u007F", "\b\t\n\f\r\x01\x1F\x7F"},
        {u"caf\u00E9 \u0080 \u2026 \uFFFC \uFFFF", "caf\xC3\xA9 \xC2\x80 \xE2\x80\xA6 \xEF\xBF\xBC \xEF\xBF\xBF"},
        {u"\U0001F642 and \U0010FFFF", "\xF0\x9F\x99\x82 and \xF4\x8F\xBF\xBF"},
        // A long text goes out through more than one stretch of the writer's buffer.
        {std::u16string(300, u'\u00E9') + u"x", [] {
             std::string s;
             for (int i = 0; i < 300; ++i) s += "\xC3\xA9";
             return s + "x";
         }()},
    };
    for (const auto& c : cases) {
        // Starting from a non-empty string shows that the function appends and leaves earlier
        // content alone.
        std::string out = "kept ";
        AppendEscapedJson(out, std::u16string_view(c.Utf16));
        EXPECT_EQ(out, "kept " + EscapeJsonString(c.Utf8)) << c.Utf8;
    }
    // A surrogate without its other half stands for no character: one replacement each, as UTF-8 has it.
    std::string lone;
    // The six code units are a, a high half, b, two low halves and a high half at the very end, so
    // no high half is directly followed by a low one. The literal is split before the b because
    // the hex escape would swallow it.
    AppendEscapedJson(lone, std::u16string_view(u"a\xD83D" u"b\xDE42\xDE42\xD83D", 6));
    EXPECT_EQ(lone, "a\\uFFFDb\\uFFFD\\uFFFD\\uFFFD");
}

// A raw value is copied as given, without escaping its quotes, but still gets the comma and the
// state checks of an ordinary value.
TEST(JsonWriterStructure, RawValuesTakeTheirPlaceLikeAnyOtherValue) {
    JsonWriter w;
    w.StartArray();
    w.WriteRawValue(R"({"a":[1,2]})");
    w.WriteRawValue("null");
    w.EndArray();
    EXPECT_EQ(w.TakeText(), R"([{"a":[1,2]},null])");
    // Taking the text leaves the writer ready for a new document, otherwise this start would be a
    // second top-level value and be refused.
    w.StartObject();
    EXPECT_THROW(w.WriteRawValue("1"), JsonError);  // a value without a name
}

TEST(JsonWriterStructure, MisuseIsRefusedAsInvalidOperation) {
    // Each sequence gets a fresh writer, so no state carries over. The steps all run inside the
    // try, which is why a sequence should end with its offending call: an earlier throw of the
    // same kind would pass as well.
    auto expectRefused = [](auto&& steps) {
        JsonWriter w;
        try {
            steps(w);
            ADD_FAILURE() << "writer accepted an invalid sequence: " << w.Text();
        } catch (const JsonError& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::InvalidOperation);
        }
    };
    expectRefused([](JsonWriter& w) {
        w.StartObject();
        w.WriteNumber(1);
    });                                                              // value without a name
    expectRefused([](JsonWriter& w) { w.WritePropertyName("a"); });  // name outside an object
    expectRefused([](JsonWriter& w) {
        w.StartArray();
        w.EndObject();
    });  // wrong closer
    // A name still waiting for its value blocks the closing of the object, since the text would
    // end in a colon.
    expectRefused([](JsonWriter& w) {
        w.StartObject();
        w.WritePropertyName("a");
        w.EndObject();
    });
    expectRefused([](JsonWriter& w) {
        w.WriteNull();
        w.WriteNull();
    });  // two top-level values
    expectRefused([](JsonWriter& w) { w.EndArray(); });
}

TEST(JsonWriterStructure, HandWrittenDocumentUsesTheSameForms) {
    JsonWriter w;
    w.StartObject();
    w.WritePropertyName("n<ame");
    w.WriteString("v");
    w.WritePropertyName("at");
    // The fraction counts units of 100 nanoseconds: 5,000,000 of the 10,000,000 in a second is
    // half a second. It is written as .5 with the trailing zeros dropped, and the UTC kind gives
    // the Z.
    w.WriteDateTime(DateTime::FromParts(2024, 5, 1, 10, 0, 0, 5'000'000, DateTimeKind::Utc));
    w.WritePropertyName("list");
    w.StartArray();
    w.StartObject();
    w.EndObject();
    w.WriteBool(false);
    w.EndArray();
    w.EndObject();
    EXPECT_TRUE(w.IsComplete());
    // Names go through the same escaping as values, so the less-than sign in the first name
    // appears as its escape. The raw literal keeps that backslash as text.
    EXPECT_EQ(w.TakeText(), R"({"n\u003Came":"v","at":"2024-05-01T10:00:00.5Z","list":[{},false]})");
    EXPECT_EQ(w.Text(), "");
}

TEST(JsonWriterStructure, NestingStopsAtDepthOneThousand) {
    JsonWriter w;
    // Opening MaxDepth containers must succeed, so the limit is inclusive and the next one is
    // refused. Arrays and objects share one depth count, which the object opened after a thousand
    // arrays shows.
    for (int i = 0; i < JsonWriter::MaxDepth; ++i) w.StartArray();
    try {
        w.StartObject();
        FAIL() << "opened a container at depth 1000";
    } catch (const JsonError& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::InvalidOperation);
        EXPECT_STREQ(e.what(),
                     "CurrentDepth (1000) is equal to or larger than the maximum allowed depth of 1000. Cannot write "
                     "the next JSON object or array.");
    }
}

}  // namespace
}  // namespace orv::json
