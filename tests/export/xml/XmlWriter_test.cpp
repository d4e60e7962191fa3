// What XML 1.0 forbids never reaches a part, and what it allows comes back unchanged through a real parser.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

#include "export/xml/XmlText.h"
#include "export/xml/XmlWriter.h"

namespace {

using orv::exporting::xml::SanitizeXmlText;
using orv::exporting::xml::XmlWriter;

// One element with the text as content and as an attribute, parsed back.
std::pair<std::string, std::string> RoundTrip(const std::string& text) {
    XmlWriter xml;
    // The same text goes through both escaping paths, since attributes and content have different
    // rules in XML.
    xml.Declaration().Start("r").Attr("a", text).Text(text).End();
    const std::string part = xml.Take();
    pugi::xml_document doc;
    // Without parse_ws_pcdata pugixml would drop text that is only whitespace. The default flags
    // also turn a literal carriage return into a line feed, and literal tabs and line feeds in
    // attributes into spaces, so these characters survive only when written as character
    // references.
    const auto parsed = doc.load_buffer(part.data(), part.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    EXPECT_TRUE(parsed) << parsed.description() << "\n" << part;
    return {doc.child("r").text().get(), doc.child("r").attribute("a").value()};
}

struct SinkCase {
    const char* name;
    // A std::string with its own length, because an input may hold NUL, where a C string would
    // end.
    std::string input;
    std::string expected;
};

TEST(XmlTextSink, KeepsOnlyWhatXml10AllowsAndEscapesMarkup) {
    // Split literals keep a hex escape from swallowing the letter after it. ED A0 80 gives three
    // U+FFFD because A0 may not follow ED, so no two bytes belong together; E2 82 is a proper
    // start of a longer sequence and gives just one.
    const SinkCase cases[] = {
        {"plain text and markup characters", "a<b>&\"c'", "a<b>&\"c'"},
        {"NUL and other C0 controls dropped",
         std::string("a\0b\x01\x08\x0E\x1F"
                     "c",
                     9),
         "abc"},
        {"vertical tab and form feed become line breaks", "a\vb\fc", "a\nb\nc"},
        {"tab, line feed and carriage return kept", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"U+FFFE and U+FFFF dropped",
         "a\xEF\xBF\xBE"
         "b\xEF\xBF\xBF"
         "c",
         "abc"},
        {"noncharacters U+FDD0 and U+10FFFF dropped",
         "a\xEF\xB7\x90"
         "b\xF4\x8F\xBF\xBF"
         "c",
         "abc"},
        {"a lone surrogate encoded in UTF-8 becomes U+FFFD", "a\xED\xA0\x80z",
         "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz"},
        {"a stray continuation byte becomes U+FFFD", "a\x80z", "a\xEF\xBF\xBDz"},
        {"a truncated sequence at the end becomes U+FFFD", "ab\xE2\x82", "ab\xEF\xBF\xBD"},
        {"a real U+FFFD and astral letters stay", "\xEF\xBF\xBD\xF0\x9D\x90\x80", "\xEF\xBF\xBD\xF0\x9D\x90\x80"},
        {"accents and curly quotes stay", "caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D",
         "caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D"},
    };
    for (const auto& c : cases) {
        // The function and the writer must agree, so both are held to the same expected text.
        EXPECT_EQ(SanitizeXmlText(c.input), c.expected) << c.name;
        const auto [text, attribute] = RoundTrip(c.input);
        EXPECT_EQ(text, c.expected) << c.name;
        EXPECT_EQ(attribute, c.expected) << c.name;
    }
}

TEST(XmlWriter, NestsClosesAndRefusesMisuse) {
    XmlWriter xml;
    xml.Start("a").Attr("n", std::int64_t{3}).Start("b").End().Start("c").Text("x").End();
    // Only "a" is still open here. Take closes it, as the end tag in the next expectation shows.
    EXPECT_EQ(xml.Depth(), 1u);
    EXPECT_EQ(xml.Take(), "<a n=\"3\"><b/><c>x</c></a>");
    XmlWriter misuse;
    EXPECT_THROW(misuse.End(), std::logic_error);
    EXPECT_THROW(misuse.Text("x"), std::logic_error);
    // The writer is still usable after the two refusals. The text ends the start tag of "a", so an
    // attribute after it has no place to go.
    misuse.Start("a").Text("x");
    EXPECT_THROW(misuse.Attr("late", "1"), std::logic_error);
}

}  // namespace
