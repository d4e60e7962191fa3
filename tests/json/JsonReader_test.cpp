// The pull reader: token stream, raw names, skipping, depth, and never looking past the first value.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <bit>
#include <charconv>
#include <cstring>
#include <memory>
#include <random>

#include "json/Json.h"

namespace orv::json {
namespace {

std::vector<std::string> Tokens(std::string_view text) {
    JsonReader r(text);
    std::vector<std::string> out;
    while (r.Read()) {
        std::string t(TokenTypeName(r.Token()));
        if (!r.RawValue().empty()) t += "(" + std::string(r.RawValue()) + ")";
        out.push_back(t + "@" + std::to_string(r.CurrentDepth()));
    }
    return out;
}

TEST(JsonReader, TokensCarryRawTextAndDepth) {
    EXPECT_EQ(Tokens(R"( {"a\u0041":[1,-2.5e3,"s\n"],"b":{},"c":null} )"),
              (std::vector<std::string>{"StartObject@0", "PropertyName(a\\u0041)@1", "StartArray@1", "Number(1)@2",
                                        "Number(-2.5e3)@2", "String(s\\n)@2", "EndArray@1", "PropertyName(b)@1",
                                        "StartObject@1", "EndObject@1", "PropertyName(c)@1", "Null@1", "EndObject@0"}));
    EXPECT_EQ(Tokens("true"), (std::vector<std::string>{"True@0"}));
}

TEST(JsonReader, NothingAfterTheFirstValueIsExamined) {
    for (const char* text : {"[1] x", "[1]]", "{}\"unterminated", "null\xFF", "\"a\" , ,"}) {
        EXPECT_NO_THROW(Tokens(text)) << text;
    }
    // A number must end at a delimiter, so its own last character is part of the value.
    EXPECT_THROW(Tokens("1x"), JsonError);
    EXPECT_THROW(Tokens("-"), JsonError);
}

TEST(JsonReader, OffsetOnTheLastTokenIsWhereTheFirstValueEnds) {
    // Strings that hold brackets, escaped quotes and backslashes must not end the value early.
    const struct {
        std::string_view text;
        std::size_t end;
    } cases[] = {
        {R"({"a":"}\"]"} x)", 12}, {R"( [1,{"b":"\\"}]  ])", 15}, {"null\xFF", 4},
        {"  -12.5e3 ,", 9},        {R"("\u0041\"")", 10},
    };
    for (const auto& c : cases) {
        JsonReader r(c.text);
        while (r.Read()) {
        }
        EXPECT_EQ(r.Offset(), c.end) << c.text;
    }
    JsonReader r(R"({"key" : [true]})");
    r.Read();
    r.Read();
    EXPECT_EQ(r.Offset(), 8u);  // past the colon, before the value
}

TEST(JsonReader, SkipLandsOnTheClosingTokenOfTheSkippedValue) {
    JsonReader r(R"({"skip":{"a":[1,{"b":[]}],"c":{}},"next":2})");
    r.Read();
    r.Read();
    ASSERT_EQ(r.Token(), TokenType::PropertyName);
    r.Skip();
    EXPECT_EQ(r.Token(), TokenType::EndObject);
    EXPECT_EQ(r.CurrentDepth(), 1);
    r.Read();
    EXPECT_EQ(r.RawValue(), "next");
}

TEST(JsonReader, DepthLimitIsSixtyFourLevels) {
    std::string ok = std::string(64, '[') + std::string(64, ']');
    EXPECT_NO_THROW(Tokens(ok));
    std::string deep = std::string(65, '[') + std::string(65, ']');
    try {
        Tokens(deep);
        FAIL();
    } catch (const JsonError& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::Format);
        EXPECT_NE(std::string(e.what()).find("maximum configured depth of 64"), std::string::npos);
    }
}

TEST(JsonReader, ErrorsGiveTheLineAndBytePosition) {
    try {
        Tokens("{\n  \"a\": [1,\n  ]}");
        FAIL();
    } catch (const JsonError& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::Format);
        EXPECT_NE(std::string(e.what()).find("LineNumber: 2 | BytePositionInLine: 2."), std::string::npos) << e.what();
    }
}

TEST(JsonReader, GettersRefuseOtherTokens) {
    JsonReader r(R"(["x",1,true])");
    r.Read();
    r.Read();
    EXPECT_EQ(r.GetString(), "x");
    EXPECT_THROW(r.GetInt32(), JsonError);
    r.Read();
    EXPECT_EQ(r.GetInt64(), 1);
    EXPECT_THROW(r.GetBoolean(), JsonError);
    EXPECT_THROW(r.GetString(), JsonError);
    r.Read();
    EXPECT_TRUE(r.GetBoolean());
    EXPECT_THROW(r.GetDouble(), JsonError);
}

TEST(JsonReader, DoublesReadToTheLastBitAsTheLibraryReadsThem) {
    // Short decimals take a shortcut; long ones and large exponents do not. Either way the value must be the
    // correctly rounded one, bit for bit, signs and zeros included.
    std::mt19937_64 random(20240305);
    for (int n = 0; n < 100000; ++n) {
        std::string text = random() % 4 == 0 ? "-" : "";
        const std::size_t intDigits = 1 + random() % 18;
        for (std::size_t i = 0; i < intDigits; ++i) text += static_cast<char>('0' + random() % 10);
        if (text.back() != '-' && intDigits > 1 && text[text.size() - intDigits] == '0')
            text[text.size() - intDigits] = '1';
        if (random() % 2) {
            text += '.';
            const std::size_t fracDigits = 1 + random() % 18;
            for (std::size_t i = 0; i < fracDigits; ++i) text += static_cast<char>('0' + random() % 10);
        }
        if (random() % 3 == 0) text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        JsonReader reader(text);
        reader.Read();
        EXPECT_EQ(std::bit_cast<std::uint64_t>(reader.GetDouble()), std::bit_cast<std::uint64_t>(expected)) << text;
    }
    for (const char* text :
         {"0", "-0", "-0.0", "0e5", "9007199254740993", "0.1", "1e22", "1e23", "123456789012345e-22"}) {
        double expected = 0;
        std::from_chars(text, text + std::strlen(text), expected);
        JsonReader reader(text);
        reader.Read();
        EXPECT_EQ(std::bit_cast<std::uint64_t>(reader.GetDouble()), std::bit_cast<std::uint64_t>(expected)) << text;
    }
}

TEST(JsonReader, StringsResolveEscapesAndRepairBrokenText) {
    struct Row {
        const char* Json;
        std::string Text;
    };
    const Row rows[] = {
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u00e9\u00E9")", "\xC3\xA9\xC3\xA9"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {R"("\ude00\ud83d")", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {R"("\ud83dx")", "\xEF\xBF\xBDx"},
        {R"("\ud83d\u0041")",
         "\xEF\xBF\xBD"
         "A"},
        {"\"a\xC3\"", "a\xEF\xBF\xBD"},
        {R"("\u0000")", std::string(1, '\0')},
    };
    for (const Row& row : rows) EXPECT_EQ(Deserialize<std::string>(row.Json), row.Text) << row.Json;
}

TEST(JsonReader, SpecialBytesAreFoundAtEveryOffsetOfALongString) {
    // Strings are scanned several bytes at a time; each special byte must be seen wherever it falls.
    for (std::size_t at = 0; at < 24; ++at) {
        std::string plain(30, 'a');
        std::string withTab = plain;
        withTab[at] = '\t';
        EXPECT_THROW(Deserialize<std::string>("\"" + withTab + "\""), JsonError) << at;
        std::string withEscape = plain.substr(0, at) + "\\n" + plain.substr(at);
        EXPECT_EQ(Deserialize<std::string>("\"" + withEscape + "\""), plain.substr(0, at) + "\n" + plain.substr(at));
        std::string withAccent = plain.substr(0, at) + "\xC3\xA9" + plain.substr(at);
        EXPECT_EQ(Deserialize<std::string>("\"" + withAccent + "\""), withAccent);
        std::string shortened = plain.substr(0, at);
        EXPECT_EQ(Deserialize<std::string>("\"" + shortened + "\"" + plain), shortened);
    }
}

// A copy of a text in a heap block of exactly its size, so that a read past its end is caught by the address
// sanitizer (a std::string keeps its terminator and spare capacity right after the text).
class ExactText {
public:
    explicit ExactText(std::string_view text) : bytes_(std::make_unique<char[]>(text.size())), size_(text.size()) {
        std::memcpy(bytes_.get(), text.data(), text.size());
    }
    std::string_view View() const { return {bytes_.get(), size_}; }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_;
};

constexpr ScanPath kPaths[] = {ScanPath::Vector, ScanPath::Portable};

std::string PathName(ScanPath path) {
    return path == ScanPath::Vector ? "vector scan" : "portable scan";
}

// A whole-text read of a list of strings on one scan path: the strings, or the error message.
struct ListRead {
    std::optional<std::vector<std::string>> Items;
    std::string Error;
};

ListRead ReadList(std::string_view text, ScanPath path) {
    const ExactText exact(text);
    JsonReader reader(exact.View(), path);
    ListRead read;
    try {
        detail::StartWholeRead(reader);
        const auto list = DeserializeFrom<List<std::string>>(reader);
        read.Items.emplace();
        for (const auto& item : *list) read.Items->push_back(item.value_or("<null>"));
    } catch (const JsonError& e) {
        read.Error = e.what();
    }
    return read;
}

// What an independent parser makes of the two-string array, or nullopt when it refuses the text.
std::optional<std::vector<std::string>> IndependentRead(const std::string& text) {
    simdjson::dom::parser parser;
    simdjson::dom::array items;
    if (parser.parse(simdjson::padded_string(text)).get(items)) return std::nullopt;
    std::vector<std::string> out;
    for (simdjson::dom::element item : items) {
        std::string_view value;
        if (item.get(value)) return std::nullopt;
        out.emplace_back(value);
    }
    return out;
}

TEST(JsonReader, EscapesReadTheSameWhereverTheScanBlocksCutThem) {
    // Strings are scanned in blocks; runs of backslashes, \u digits and stray bytes that straddle a block's edge or
    // the end of the text must read exactly as an independent parser reads them, and be refused where it refuses,
    // with the same error on both scan paths.
    const std::vector<std::string> fragments = {
        R"(\\)",     R"(\")",       R"(\\\")",         R"(\\\\\\)",
        R"(\\\\\")", R"(\u0041)",   R"(\u00e9\u00C9)", R"(\/\b\f\n\r\t)",
        R"(\q)",     R"(\u12)",     R"(\u12G4)",       R"(\\\)",
        "\t",        R"(\u0022\")", R"(\uD83D\uDE00)", R"(\\u0041)",
        "\xC3\xA9",  R"(\)",        R"(\u007F\u0080)", R"(\u0008\u00")",
        "\x01",
    };
    for (const std::string& fragment : fragments) {
        // With an escape ahead of it, the fragment is met while the string is already being decoded.
        // A long next item puts the end of the text far behind a short string, as in a document of many short lines.
        for (const std::string lead : {"", "\\n"}) {
            for (std::size_t before = 0; before < 140; ++before) {
                for (const std::size_t after : {0, 1, 5, 70}) {
                    for (const std::size_t next : {1, 70}) {
                        const std::string text = "[\"" + lead + std::string(before, 'a') + fragment +
                                                 std::string(after, 'b') + "\",\"" + std::string(next, 'z') + "\"]";
                        const auto expected = IndependentRead(text);
                        const ListRead vector = ReadList(text, ScanPath::Vector);
                        const ListRead portable = ReadList(text, ScanPath::Portable);
                        const std::string where = fragment + " after " + lead + " and " + std::to_string(before) +
                                                  " bytes, then " + std::to_string(after) + ", next " +
                                                  std::to_string(next);
                        EXPECT_EQ(vector.Items, expected) << where;
                        EXPECT_EQ(portable.Items, vector.Items) << where;
                        EXPECT_EQ(portable.Error, vector.Error) << where;
                    }
                }
            }
        }
        // Cut off inside the string: the text ends at every point of the fragment and just after it, right at the
        // end of its buffer.
        for (std::size_t before : {0, 13, 61, 62, 63, 64, 127}) {
            for (std::size_t cut = 0; cut <= fragment.size(); ++cut) {
                const std::string text = "[\"" + std::string(before, 'a') + fragment.substr(0, cut);
                for (const ScanPath path : kPaths) {
                    EXPECT_FALSE(ReadList(text, path).Items) << fragment << " cut at " << cut << ", " << PathName(path);
                }
            }
        }
    }
}

TEST(JsonReader, BrokenStringsFailWithTheSameMessageOnEitherScanPath) {
    struct Row {
        std::string Fragment;
        std::string Message;  // the error for the fragment right after the opening quote at byte 1
    };
    const Row rows[] = {
        {"\x01", "'0x01' is invalid within a JSON string. The string should be correctly escaped."},
        {"\\x", "'x' is an invalid escapable character within a JSON string."},
        {"\\u12G4", "'G' is not a hex digit following '\\u' within a JSON string."},
        {"\\u12", "'\"' is not a hex digit following '\\u' within a JSON string."},
    };
    for (const Row& row : rows) {
        for (std::size_t before = 0; before < 100; ++before) {
            const std::string text = "[\"" + std::string(before, 'a') + row.Fragment + "\"]";
            for (const ScanPath path : kPaths) {
                const ListRead read = ReadList(text, path);
                EXPECT_EQ(read.Error.substr(0, row.Message.size()), row.Message)
                    << row.Fragment << " after " << before << ", " << PathName(path);
            }
        }
    }
    // The position is the faulty byte's own: the control byte sits at byte 2 + before.
    EXPECT_EQ(ReadList("[\"" + std::string(70, 'a') + "\x01\"]", ScanPath::Vector).Error,
              "'0x01' is invalid within a JSON string. The string should be correctly escaped. LineNumber: 0 | "
              "BytePositionInLine: 72.");
    EXPECT_EQ(ReadList("[\"abc", ScanPath::Vector).Error,
              "Expected end of string, but instead reached end of data. LineNumber: 0 | BytePositionInLine: 1.");
}

TEST(JsonReader, IllFormedUtf8IsRepairedAlikeWhereverItFalls) {
    // Bytes that are not UTF-8 read as U+FFFD; next to escapes and across block edges both paths must agree.
    for (const std::string bad : {"\xFF", "\xC3", "\xE2\x82", "\xED\xA0\x80"}) {
        for (std::size_t before = 0; before < 80; ++before) {
            const std::string text = "[\"" + std::string(before, 'a') + bad + "\\n\\u00e9" + bad + "\"]";
            const ListRead vector = ReadList(text, ScanPath::Vector);
            ASSERT_TRUE(vector.Items) << vector.Error;
            const std::string repaired = std::string(before, 'a') + "\xEF\xBF\xBD\n\xC3\xA9\xEF\xBF\xBD";
            if (bad == "\xE2\x82" || bad == "\xED\xA0\x80") {
                // Several ill-formed bytes may become one or several replacements: only agreement is asked here.
                EXPECT_EQ(ReadList(text, ScanPath::Portable).Items, vector.Items) << before;
                continue;
            }
            EXPECT_EQ(vector.Items->front(), repaired) << before;
            EXPECT_EQ(ReadList(text, ScanPath::Portable).Items, vector.Items) << before;
        }
    }
}

TEST(JsonReader, LongStringsWithEscapesReadWhole) {
    // Past a few tens of kilobytes a string's escapes are checked while scanning and resolved when its value is
    // read; the value must not depend on where that switch happens, nor on where the escapes fall.
    for (const std::size_t length : {100u, 32u * 1024 - 3, 32u * 1024 + 61, 40000u, 200000u}) {
        std::string text = "[\"";
        std::string expected;
        for (std::size_t i = 0; expected.size() < length; ++i) {
            switch (i % 97) {
                case 0:
                    text += "\\u002B";
                    expected += '+';
                    break;
                case 40:
                    text += "\\uD83D\\uDE00";
                    expected += "\xF0\x9F\x98\x80";
                    break;
                case 70:
                    text += "\\\\\\\"";
                    expected += "\\\"";
                    break;
                default:
                    text += static_cast<char>('A' + i % 26);
                    expected += static_cast<char>('A' + i % 26);
            }
        }
        text += "\",\"end\"]";
        for (const ScanPath path : kPaths) {
            const ListRead read = ReadList(text, path);
            ASSERT_TRUE(read.Items) << read.Error;
            EXPECT_EQ(read.Items->front(), expected) << length << ", " << PathName(path);
            EXPECT_EQ(read.Items->back(), "end");
        }
        // Asked twice, the value is the same.
        JsonReader reader(text);
        reader.Read();
        reader.Read();
        EXPECT_EQ(reader.GetString(), expected);
        EXPECT_EQ(reader.GetString(), expected);
    }
}

}  // namespace
}  // namespace orv::json
