// The pull reader: token stream, raw names, skipping, depth, and never looking past the first value.
#include <gtest/gtest.h>
#include <simdjson.h>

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
    // the end of the text must read exactly as an independent parser reads them, and be refused where it refuses.
    const std::vector<std::string> fragments = {
        R"(\\)",         R"(\")",      R"(\\\")",   R"(\\\\\\)", R"(\\\\\")", R"(\u0041)",  R"(\u00e9\u00C9)",
        R"(\/\b\f\n\r\t)", R"(\q)",     R"(\u12)",   R"(\u12G4)", R"(\\\)",    "\t",         R"(\u0022\")",
        R"(\uD83D\uDE00)", R"(\\u0041)", "\xC3\xA9", R"(\)",
    };
    for (const std::string& fragment : fragments) {
        for (std::size_t before = 0; before < 140; ++before) {
            for (const std::size_t after : {0, 1, 5, 70}) {
                const std::string text =
                    "[\"" + std::string(before, 'a') + fragment + std::string(after, 'b') + "\",\"z\"]";
                const auto expected = IndependentRead(text);
                std::optional<std::vector<std::string>> read;
                try {
                    auto list = Deserialize<List<std::string>>(text);
                    read.emplace();
                    for (const auto& item : *list) read->push_back(item.value_or("<null>"));
                } catch (const JsonError&) {
                }
                EXPECT_EQ(read, expected) << fragment << " after " << before << " bytes, then " << after;
            }
        }
        // Cut off inside the string: the text ends at every point of the fragment and just after it.
        for (std::size_t cut = 0; cut <= fragment.size(); ++cut) {
            const std::string text = "\"" + std::string(61, 'a') + fragment.substr(0, cut);
            EXPECT_THROW(Deserialize<std::string>(text), JsonError) << fragment << " cut at " << cut;
        }
    }
}

}  // namespace
}  // namespace orv::json
