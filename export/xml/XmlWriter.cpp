// The streaming XML writer: start tags stay open for attributes until content or an end follows.
#include "export/xml/XmlWriter.h"

#include <stdexcept>

#include "export/xml/XmlText.h"

namespace orv::exporting::xml {

XmlWriter& XmlWriter::Declaration() {
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    return *this;
}

// Start, Text and Raw call this before adding content. End reads the flag itself instead, because
// an element that is still open for attributes can end as "/>".
void XmlWriter::CloseStartTag() {
    if (startTagOpen_) {
        out_ += '>';
        startTagOpen_ = false;
    }
}

XmlWriter& XmlWriter::Start(std::string_view name) {
    CloseStartTag();
    out_ += '<';
    out_ += name;
    open_.emplace_back(name);
    // The '>' is held back here, so that Attr can still append to the tag.
    startTagOpen_ = true;
    return *this;
}

XmlWriter& XmlWriter::Attr(std::string_view name, std::string_view value) {
    if (!startTagOpen_) throw std::logic_error("XML attribute outside a start tag");
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    AppendEscaped(out_, value, true);
    out_ += '"';
    return *this;
}

XmlWriter& XmlWriter::Attr(std::string_view name, std::int64_t value) {
    return Attr(name, std::to_string(value));
}

// An empty text still closes the start tag, so Start("a").Text("").End() gives <a></a>, while
// Start("a").End() gives <a/>.
XmlWriter& XmlWriter::Text(std::string_view text) {
    if (open_.empty()) throw std::logic_error("XML text outside an element");
    CloseStartTag();
    AppendEscaped(out_, text, false);
    return *this;
}

XmlWriter& XmlWriter::End() {
    if (open_.empty()) throw std::logic_error("XML end without an open element");
    if (startTagOpen_) {
        out_ += "/>";
        startTagOpen_ = false;
    } else {
        out_ += "</";
        out_ += open_.back();
        out_ += '>';
    }
    open_.pop_back();
    return *this;
}

XmlWriter& XmlWriter::Empty(std::string_view name,
                            std::initializer_list<std::pair<std::string_view, std::string_view>> attrs) {
    Start(name);
    for (const auto& [key, value] : attrs) Attr(key, value);
    return End();
}

// The markup is not tracked in open_, so it must close every element it opens.
XmlWriter& XmlWriter::Raw(std::string_view markup) {
    CloseStartTag();
    out_ += markup;
    return *this;
}

// Ends what is still open, innermost first, which also resets startTagOpen_ and leaves the writer
// ready for another document.
std::string XmlWriter::Take() {
    while (!open_.empty()) End();
    std::string result = std::move(out_);
    // A moved-from string has an unspecified value, so it is emptied explicitly.
    out_.clear();
    return result;
}

}  // namespace orv::exporting::xml
