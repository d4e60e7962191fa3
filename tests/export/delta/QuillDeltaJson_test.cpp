// Reading and writing delta JSON: the editor's own documents, the exact written form, and what fails to parse.
#include "export/delta/QuillDeltaJson.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <string>

#include "EditorDeltas.h"
#include "json/JsonError.h"

namespace orv::exporting::delta {
namespace {

// Checks the delta reader and writer mainly by parsing JSON, writing it again and comparing the
// exact text. RoundTrip serves the cases that parse, and ParseError turns a failed parse into its
// message. Other tests look at the parsed model directly, or build a model in code to check the
// writer without the reader. Documents from the editor's library and a second JSON parser give
// expected results that do not come from the code under test.
std::string RoundTrip(std::string_view json) {
    std::optional<QuillDelta> delta = QuillDeltaJson::Parse(json);
    return delta ? QuillDeltaJson::Write(*delta) : "null";
}

// Catches JsonError alone, so any other exception leaves this function and fails the calling test.
std::string ParseError(std::string_view json) {
    try {
        QuillDeltaJson::Parse(json);
    } catch (const json::JsonError& e) {
        return e.what();
    }
    // Reached when nothing was thrown. The text matches no expected message, so a document that
    // parses by mistake shows up as a plain mismatch.
    return "(parsed)";
}

TEST(QuillDeltaJson, EditorDocumentsWriteBackAsTheModelKeepsThem) {
    auto rows = testing::LoadEditorDeltas();
    // With no rows the loop below would pass without checking anything.
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Input and Expected may differ, as the model drops members it does not know.
        EXPECT_EQ(RoundTrip(row.Input), row.Expected);
    }
}

TEST(QuillDeltaJson, EditorDocumentsWithKnownMembersRoundTripByteForByte) {
    for (const auto& row : testing::LoadEditorDeltas()) {
        if (row.Input != row.Expected) continue;  // rows holding what the model drops are checked above
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(RoundTrip(row.Input), row.Input);
    }
}

// The written text is compared byte for byte, so member order and the lack of white space are part
// of each expectation.
struct WrittenCase {
    const char* name;
    std::string input;
    std::string written;
};

// An insert has two empty forms. An unknown embed such as {"video":"x"} leaves an insert with
// neither text nor image, written as null, while a JSON null leaves no insert at all and the
// member is omitted. Attributes differ in the same way: an object with only unknown members is
// written as {}, but null attributes disappear.
TEST(QuillDeltaJson, WritesTheModelsOwnForm) {
    const WrittenCase cases[] = {
        {"empty document", R"({"ops":[{"insert":"\n"}]})", R"({"ops":[{"insert":"\n"}]})"},
        {"false is a value",
         R"({"ops":[{"insert":"Hello","attributes":{"bold":true,"italic":false}},)"
         R"({"insert":"\n","attributes":{"header":1}}]})",
         R"({"ops":[{"insert":"Hello","attributes":{"bold":true,"italic":false}},)"
         R"({"insert":"\n","attributes":{"header":1}}]})"},
        {"no ops member", "{}", "{}"},
        {"null ops", R"({"ops":null})", "{}"},
        {"empty ops", R"({"ops":[]})", R"({"ops":[]})"},
        {"member names are case-sensitive", R"({"Ops":[{"insert":"x"}]})", "{}"},
        {"escaped member names match", R"({"\u006fps":[{"ins\u0065rt":"x","attributes":{"b\u006fld":true}}]})",
         R"({"ops":[{"insert":"x","attributes":{"bold":true}}]})"},
        {"unknown embed becomes an empty insert", R"({"ops":[{"insert":{"video":"x"}}]})",
         R"({"ops":[{"insert":null}]})"},
        {"image that is not a string is skipped", R"({"ops":[{"insert":{"image":{"src":"a.png"},"x":[1,{}]}}]})",
         R"({"ops":[{"insert":null}]})"},
        {"later image wins", R"({"ops":[{"insert":{"image":"a","alt":"b","image":"c"}}]})",
         R"({"ops":[{"insert":{"image":"c"}}]})"},
        {"null insert leaves no insert", R"({"ops":[{"insert":null,"attributes":{"bold":true}}]})",
         R"({"ops":[{"attributes":{"bold":true}}]})"},
        {"change ops keep nothing", R"({"ops":[{"retain":5},{"delete":2}]})", R"({"ops":[{},{}]})"},
        {"colour dropped beside bold", R"({"ops":[{"insert":"x","attributes":{"color":"#f00","bold":true}}]})",
         R"({"ops":[{"insert":"x","attributes":{"bold":true}}]})"},
        {"attributes of unknown members only", R"({"ops":[{"insert":"x","attributes":{"color":"#f00"}}]})",
         R"({"ops":[{"insert":"x","attributes":{}}]})"},
        {"null attribute values omitted", R"({"ops":[{"insert":"x","attributes":{"bold":null,"link":null}}]})",
         R"({"ops":[{"insert":"x","attributes":{}}]})"},
        {"null attributes omitted", R"({"ops":[{"insert":"x","attributes":null}]})", R"({"ops":[{"insert":"x"}]})"},
        {"attributes before insert are written after it", R"({"ops":[{"attributes":{"italic":true},"insert":"x"}]})",
         R"({"ops":[{"insert":"x","attributes":{"italic":true}}]})"},
        {"every attribute in declaration order",
         R"({"ops":[{"insert":"x","attributes":{"size":"full","link":"l","header":3,"align":"center","indent":2,)"
         R"("blockquote":false,"list":"ordered","strike":true,"underline":false,"italic":true,"bold":false}}]})",
         R"({"ops":[{"insert":"x","attributes":{"bold":false,"italic":true,"underline":false,"strike":true,)"
         R"("list":"ordered","blockquote":false,"indent":2,"align":"center","header":3,"link":"l","size":"full"}}]})"},
        {"last duplicate attribute wins", R"({"ops":[{"insert":"x","attributes":{"bold":true,"bold":false}}]})",
         R"({"ops":[{"insert":"x","attributes":{"bold":false}}]})"},
        {"out-of-range values are kept", R"({"ops":[{"insert":"\n","attributes":{"header":7,"indent":-1}}]})",
         R"({"ops":[{"insert":"\n","attributes":{"indent":-1,"header":7}}]})"},
        {"32-bit limits", R"({"ops":[{"insert":"\n","attributes":{"indent":2147483647,"header":-2147483648}}]})",
         R"({"ops":[{"insert":"\n","attributes":{"indent":2147483647,"header":-2147483648}}]})"},
        {"indented input is written compact", "{\n  \"ops\" : [ { \"insert\" : \"a\" } ]\n}\n",
         R"({"ops":[{"insert":"a"}]})"},
        {"other top-level members skipped", R"({"x":{"ops":[1]},"ops":[{"insert":"a"}],"y":[[]]})",
         R"({"ops":[{"insert":"a"}]})"},
        {"later ops member wins", R"({"ops":[{"insert":"a"}],"ops":[{"insert":"b"}]})", R"({"ops":[{"insert":"b"}]})"},
        {"escaped text resolved", R"({"ops":[{"insert":"\u00e9\ud83d\ude00\/\u2028"}]})",
         "{\"ops\":[{\"insert\":\"\xC3\xA9\xF0\x9F\x98\x80/\xE2\x80\xA8\"}]}"},
        {"json null document", "null", "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoundTrip(c.input), c.written);
    }
}

TEST(QuillDeltaJson, ReadsTheModel) {
    auto empty = QuillDeltaJson::Parse(R"({"ops":[{"insert":"\n"}]})");
    // Both the delta and its Ops are optional, so both are checked before the list is used. ASSERT
    // ends the test here, where EXPECT would go on to dereference an empty optional.
    ASSERT_TRUE(empty && empty->Ops);
    ASSERT_EQ(empty->Ops->size(), 1u);
    // Text() gives a pointer that is null when the op has no text, so it is tested before it is
    // read.
    ASSERT_NE((*empty->Ops)[0].Text(), nullptr);
    EXPECT_EQ(*(*empty->Ops)[0].Text(), "\n");
    // A missing attributes member leaves the optional empty, which is not the same as a present
    // object with nothing set.
    EXPECT_FALSE((*empty->Ops)[0].Attributes);

    auto image = QuillDeltaJson::Parse(
        R"({"ops":[{"insert":{"image":"data:image/png;base64,AAAA"},"attributes":{"size":"large"}}]})");
    ASSERT_TRUE(image && image->Ops);
    // The reference points into the list held by image, so it is valid only as long as image is.
    const QuillOp& op = (*image->Ops)[0];
    EXPECT_TRUE(op.IsEmbed());
    EXPECT_EQ(op.Text(), nullptr);
    EXPECT_EQ(op.Insert->Image, "data:image/png;base64,AAAA");
    EXPECT_EQ(op.Attributes->Size, "large");

    // Absence has two levels: an object without ops gives a delta whose Ops is empty, while a JSON
    // null, with or without white space around it, gives no delta.
    EXPECT_FALSE(QuillDeltaJson::Parse("{}")->Ops);
    EXPECT_FALSE(QuillDeltaJson::Parse(" null "));
    auto noInsert = QuillDeltaJson::Parse(R"({"ops":[{"insert":{"formula":"x"}}]})");
    // An embed of an unknown kind still leaves Insert set, which is why it can be dereferenced on
    // the next line, yet it counts neither as an embed nor as text.
    EXPECT_FALSE((*noInsert->Ops)[0].IsEmbed());
    EXPECT_FALSE((*noInsert->Ops)[0].Insert->IsText());
}

// The message ends with the kind of token found. A sign, fraction or exponent still makes a
// Number, while true and false are reported as separate kinds.
TEST(QuillDeltaJson, WrongInsertTokensFailWithTheirKind) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"ops":[{"insert":5}]})", "A Quill insert must be a string or an object, not Number."},
        {R"({"ops":[{"insert":-0.5e3}]})", "A Quill insert must be a string or an object, not Number."},
        {R"({"ops":[{"insert":["a"]}]})", "A Quill insert must be a string or an object, not StartArray."},
        {R"({"ops":[{"insert":true}]})", "A Quill insert must be a string or an object, not True."},
        {R"({"ops":[{"insert":false}]})", "A Quill insert must be a string or an object, not False."},
    };
    for (const auto& [input, message] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(ParseError(input), message);
    }
}

// A single bad value rejects the whole document, even when the ops before it are good. Integers
// are judged by how they are written as well as by value: 1.0 and 1e0 are refused although they
// are whole. 2147483648 is one past the 32-bit maximum, and 2147483647 is accepted in the
// round-trip cases above.
TEST(QuillDeltaJson, WrongTypesAndMalformedTextFailTheWholeParse) {
    const char* cases[] = {
        // attribute values of the wrong JSON type
        R"({"ops":[{"insert":"x","attributes":{"header":"1"}}]})",
        R"({"ops":[{"insert":"x","attributes":{"indent":1.5}}]})",
        R"({"ops":[{"insert":"x","attributes":{"indent":1.0}}]})",
        R"({"ops":[{"insert":"x","attributes":{"header":1e0}}]})",
        R"({"ops":[{"insert":"x","attributes":{"indent":2147483648}}]})",
        R"({"ops":[{"insert":"x","attributes":{"bold":"true"}}]})",
        R"({"ops":[{"insert":"x","attributes":{"bold":1}}]})",
        R"({"ops":[{"insert":"x","attributes":{"italic":{}}}]})",
        R"({"ops":[{"insert":"x","attributes":{"link":5}}]})",
        R"({"ops":[{"insert":"x","attributes":{"list":["ordered"]}}]})",
        R"({"ops":[{"insert":"x","attributes":{"size":true}}]})",
        R"({"ops":[{"insert":"x","attributes":{"align":false}}]})",
        // containers of the wrong kind
        R"({"ops":[{"insert":"x","attributes":"bold"}]})",
        R"({"ops":[{"insert":"x","attributes":[]}]})",
        R"({"ops":{}})",
        R"({"ops":"x"})",
        R"({"ops":[null]})",
        R"({"ops":[{"insert":"a"},5]})",
        R"({"ops":[[]]})",
        R"([{"insert":"x"}])",
        R"("text")",
        "5",
        "true",
        // malformed JSON and text after the document
        "",
        "   ",
        R"({"ops":[})",
        R"({"ops":[{"insert":"x"},]})",
        R"({'ops':[]})",
        R"({"ops":[{"insert":"x"}])",
        R"({"ops":[]}x)",
        R"({"ops":[]} {})",
        R"({} ])",
        "null x",
        "nul",
        R"({"ops":[{"insert":"a\"}]}"}]}])",
        R"({"ops":[{"insert":"\\"},{"insert":"}\"]"}]}"})",
    };
    for (const char* input : cases) {
        SCOPED_TRACE(input);
        // The exception type matters as well as the failure: the fuzz target catches JsonError
        // alone, so anything else thrown by Parse would end it as a crash.
        EXPECT_THROW(QuillDeltaJson::Parse(input), json::JsonError);
    }
}

TEST(QuillDeltaJson, WrongAttributeTypeNamesTheMember) {
    // Positions in the path count from zero, so the bad header in the second op is reported under
    // ops[1].
    EXPECT_EQ(ParseError(R"({"ops":[{"insert":"a"},{"insert":"x","attributes":{"header":"1"}}]})"),
              "The JSON value could not be converted to Int32. Path: $.ops[1].attributes.header.");
}

// A printable ASCII byte is quoted as itself and the others here as hex. For é, stored as C3 A9,
// only the first byte is named. The row with a zero byte passes its length of 3, because a string
// built from the bare literal would stop at that byte.
TEST(QuillDeltaJson, TextAfterTheDocumentNamesTheFirstByteThatIsNotWhiteSpace) {
    const std::pair<std::string, const char*> cases[] = {
        {R"({"ops":[]} x)", "'x' is invalid after a single JSON value. Expected end of data."},
        {"null \r\n}", "'}' is invalid after a single JSON value. Expected end of data."},
        {std::string("{}\0", 3), "'0x00' is invalid after a single JSON value. Expected end of data."},
        {"{}\t\xC3\xA9", "'0xC3' is invalid after a single JSON value. Expected end of data."},
    };
    for (const auto& [input, message] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(ParseError(input), message);
    }
}

TEST(QuillDeltaJson, TextAfterTheDocumentIsFoundPastTrickyStrings) {
    // Closing brackets and escaped quotes inside strings must not be taken for the end of the document.
    const std::string document = R"({"ops":[{"insert":"\\"},{"insert":"}\"]}\\\"{"},{"insert":"\n"}]})";
    // White space after the document is accepted but not kept, so the result equals the document
    // without it.
    EXPECT_EQ(RoundTrip(document + " \r\n\t"), document);
    // One bracket too many, directly after the real end, must still be noticed.
    EXPECT_THROW(QuillDeltaJson::Parse(document + "}"), json::JsonError);
}

// The json member includes the surrounding quotes. Both members are std::string, so a text can
// hold a zero byte when it is built with an explicit length.
struct EscapeCase {
    const char* name;
    std::string text;
    std::string json;
};

// Writes a delta with one text op and cuts out the string literal alone. For the text a, the
// output is {"ops":[{"insert":"a"}]}, 24 characters long. The head takes 18 and the closing }]}
// takes 3, which leaves the 3 characters "a" with their quotes.
std::string WrittenText(const std::string& text) {
    QuillDelta delta{std::vector<QuillOp>{QuillOp{QuillInsert{text, std::nullopt}, std::nullopt}}};
    std::string written = QuillDeltaJson::Write(delta);
    const std::string head = R"({"ops":[{"insert":)";
    // The cut below goes by length alone, so a different opening would give a misleading piece of
    // text. This check reports that case.
    EXPECT_EQ(written.substr(0, head.size()), head);
    return written.substr(head.size(), written.size() - head.size() - 3);
}

// Bytes that are not valid UTF-8 are replaced and do not make the write fail. The encoded
// surrogate ED A0 80 gives three replacement characters, one for each byte. The literal after \xFF
// is split because b is a hex digit and would otherwise join the escape.
TEST(QuillDeltaJson, EscapesOnlyWhatJsonRequires) {
    const EscapeCase cases[] = {
        {"html-sensitive and plus", "<a href='x'>&+</a>", R"("<a href='x'>&+</a>")"},
        {"quote and backslash", "say \"hi\" \\o/", R"("say \"hi\" \\o/")"},
        {"short control forms", "\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {"other controls", std::string("\x00\x01\x1F\x7F", 4), "\"\\u0000\\u0001\\u001f\x7F\""},
        {"accents, curly quotes and dashes",
         "Caf\xC3\xA9 \xE2\x80\x9Cna\xC3\xAFve\xE2\x80\x9D \xE2\x80\x94 \xE2\x80\xA6",
         "\"Caf\xC3\xA9 \xE2\x80\x9Cna\xC3\xAFve\xE2\x80\x9D \xE2\x80\x94 \xE2\x80\xA6\""},
        {"other scripts and emoji", "\xD0\x96 \xE6\x9D\xB1 \xF0\x9F\x98\x80",
         "\"\xD0\x96 \xE6\x9D\xB1 \xF0\x9F\x98\x80\""},
        {"replacement character itself", "\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},
        {"invalid UTF-8 becomes U+FFFD",
         "a\xFF"
         "b\xC3",
         "\"a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD\""},
        {"encoded surrogate becomes U+FFFD", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WrittenText(c.text), c.json);
    }
}

TEST(QuillDeltaJson, EveryBmpCharacterReadsBackThroughAnIndependentParser) {
    std::string text;
    // The counter is wider than 16 bits, since a 16-bit one would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (char32_t c = 0; c < 0x10000; ++c) {
        // Surrogates have no valid UTF-8 form. The writer would replace them, and the text read
        // back would no longer match.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        if (c < 0x80) {
            text.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // Two bytes hold 5 and 6 bits: U+00E9 gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
            text.push_back(static_cast<char>(0xC0 | (c >> 6)));
            text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // Three bytes hold 4, 6 and 6 bits: U+20AC gives E2, 82 and AC.
            text.push_back(static_cast<char>(0xE0 | (c >> 12)));
            text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    QuillDelta delta{std::vector<QuillOp>{QuillOp{QuillInsert{text, std::nullopt}, std::nullopt}}};
    std::string written = QuillDeltaJson::Write(delta);

    simdjson::dom::parser parser;
    // simdjson may read a little beyond the end of its input, so the text is copied into a buffer
    // with spare room. The view taken below points into memory owned by the parser, which must
    // outlive it.
    simdjson::padded_string padded(written);
    std::string_view read = parser.parse(padded)["ops"].at(0)["insert"].get_string().value();
    // A mistake shared by Write and Parse would cancel out in a round trip, so another parser
    // reads the text first. The project's own reader then has to restore the whole model.
    EXPECT_EQ(read, text);
    EXPECT_EQ(QuillDeltaJson::Parse(written), delta);
}

TEST(QuillDeltaJson, WritesOpsMadeInCode) {
    QuillAttributes bold;
    bold.Bold = true;
    // The four ops are an image, attributes without an insert, an insert with neither text nor
    // image, and nothing at all. The last two must stay apart in the output, as null and as {}.
    QuillDelta delta{std::vector<QuillOp>{
        QuillOp{QuillInsert{std::nullopt, std::string("data:image/png;base64,AA==")}, std::nullopt},
        QuillOp{std::nullopt, bold},
        QuillOp{QuillInsert{}, std::nullopt},
        QuillOp{},
    }};
    EXPECT_EQ(QuillDeltaJson::Write(delta),
              R"({"ops":[{"insert":{"image":"data:image/png;base64,AA=="}},{"attributes":{"bold":true}},)"
              R"({"insert":null},{}]})");
    // A delta without Ops omits the member and does not write an empty list.
    EXPECT_EQ(QuillDeltaJson::Write(QuillDelta{}), "{}");
}

}  // namespace
}  // namespace orv::exporting::delta
