// A small streaming XML writer for the parts of the packages the exporters build (DOCX now, EPUB later).
//
//   XmlWriter xml;
//   xml.Declaration();
//   xml.Start("w:p").Attr("w:rsidR", "00").Start("w:r").Start("w:t").Text("Hello").End().End().End();
//   std::string part = xml.Take();
//
// Every text and attribute value goes through the one sink of XmlText.h. Elements left open are closed by Take.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv::exporting::xml {

class XmlWriter {
public:
    XmlWriter() = default;

    // The standalone UTF-8 declaration every package part starts with.
    XmlWriter& Declaration();
    XmlWriter& Start(std::string_view name);
    // Only between Start and the element's first child or text.
    XmlWriter& Attr(std::string_view name, std::string_view value);
    XmlWriter& Attr(std::string_view name, std::int64_t value);
    XmlWriter& Text(std::string_view text);
    XmlWriter& End();
    // An element with attributes only: Start, the pairs, End.
    XmlWriter& Empty(std::string_view name, std::initializer_list<std::pair<std::string_view, std::string_view>> attrs);
    // Markup made by another writer (a finished element), copied as it is.
    XmlWriter& Raw(std::string_view markup);

    std::size_t Depth() const noexcept { return open_.size(); }
    std::string Take();

private:
    void CloseStartTag();

    std::string out_;
    std::vector<std::string> open_;
    bool startTagOpen_ = false;
};

}  // namespace orv::exporting::xml
