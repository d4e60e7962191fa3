// Reading an author's Word manuscript: the package walk, the paragraph model and the structure rules.
#include "export/manuscript/ManuscriptDocxParser.h"

#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

#include "base/SplitText.h"
#include "base/Utf8.h"
#include "export/delta/DeltaWordCounter.h"
#include "export/zip/ZipReader.h"

namespace orv::exporting::manuscript {
namespace {

using delta::QuillAttributes;
using delta::QuillDelta;
using delta::QuillInsert;
using delta::QuillOp;

// Turns the bytes of a DOCX package into a manuscript of chapters and scenes. ExtractParagraphs
// finds the main part through the package relationships, loads its XML and flattens the body into
// a list of paragraphs. Parse trims that list, cuts it into sections at page and section breaks,
// may read the first as a title page, and hands the others in order to ParseSection, which appends
// to the chapters built so far. Sections hold pointers into the paragraph list, so trimming must
// come before splitting and the list must outlive them.
constexpr std::string_view kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kStrictWordNamespace = "http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr std::string_view kCompatibilityNamespace = "http://schemas.openxmlformats.org/markup-compatibility/2006";
// Compared as a suffix, because the transitional and the strict relationship types differ in their
// beginning but share this ending.
constexpr std::string_view kOfficeDocumentType = "/officeDocument";

// Namespaces whose content this reader walks; a compatibility Choice that needs any other falls back.
constexpr std::array<std::string_view, 10> kUnderstoodNamespaces = {
    kWordNamespace,
    kStrictWordNamespace,
    "http://schemas.microsoft.com/office/word/2010/wordml",
    "http://schemas.microsoft.com/office/word/2012/wordml",
    "http://schemas.microsoft.com/office/word/2010/wordprocessingShape",
    "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup",
    "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas",
    "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing",
    "http://schemas.openxmlformats.org/drawingml/2006/main",
    "urn:schemas-microsoft-com:vml",
};

// Counted in UTF-16 units, and applied only to centred paragraphs without a heading style.
constexpr std::int32_t kTitleLengthLimit = 100;
constexpr std::int32_t kFirstLineLimit = 100;

// ---- text helpers ----

std::string_view Trim(std::string_view s) noexcept {
    // A begin equal to the size means that no visible character has been met yet, while end moves
    // behind each one found. For " a b " begin becomes 1 and end 4, so the result is "a b". It is
    // a view into the input and must not outlive it.
    std::size_t i = 0, begin = s.size(), end = 0;
    while (i < s.size()) {
        const std::size_t at = i;
        if (!base::utf8::IsWhiteSpace(base::utf8::DecodeNext(s, i))) {
            if (begin == s.size()) begin = at;
            end = i;
        }
    }
    return begin == s.size() ? std::string_view{} : s.substr(begin, end - begin);
}

std::string_view TrimStart(std::string_view s) noexcept {
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t at = i;
        if (!base::utf8::IsWhiteSpace(base::utf8::DecodeNext(s, i))) return s.substr(at);
    }
    return {};
}

icu::UnicodeString ToUnicode(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<std::int32_t>(s.size())));
}

std::string ToUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// Lengths and cuts count UTF-16 units as the front-end does, but never split a surrogate pair.
std::string CutToUnits(std::string_view s, std::int32_t limit) {
    icu::UnicodeString text = ToUnicode(s);
    if (text.length() <= limit) return std::string(s);
    std::int32_t end = limit;
    // With a limit of 100, a lead surrogate at index 99 moves the cut back to 99, so the whole
    // character is dropped instead of half of it being kept.
    if (U16_IS_LEAD(text.charAt(end - 1))) --end;
    return ToUtf8(text.tempSubString(0, end));
}

std::vector<std::string_view> SplitLines(std::string_view s) {
    return base::SplitAt(s, '\n');
}

// ---- the fixed patterns ----

class Patterns {
public:
    // The patterns are compiled once, on first use, and then shared. They keep no match state,
    // since Find creates a matcher for each call. A pattern that fails to compile makes the first
    // call throw.
    static const Patterns& Get() {
        static const Patterns patterns;
        return patterns;
    }

    bool SceneBreak(std::string_view text) const { return Find(*sceneBreak_, text).has_value(); }
    bool EndLine(std::string_view text) const { return Find(*endLine_, text).has_value(); }
    bool WordCount(std::string_view text) const { return Find(*wordCount_, text).has_value(); }
    bool PartHeading(std::string_view text) const { return Find(*partHeading_, text).has_value(); }
    // The by-line's name, when the text is a by-line.
    std::optional<std::string> ByLine(std::string_view text) const { return Find(*byLine_, text, 1); }

private:
    // The patterns are anchored at both ends, so callers trim the text first. A scene break is one
    // to five marks: "* * *" fits, six marks do not. "approx. 85,000 words" is a word count, and
    // "Part IV" is a part heading while "Part IV: Home" is not.
    Patterns()
        : sceneBreak_(Compile(R"(^[#*](\s*[#*]){0,4}$)", 0)),
          endLine_(Compile(R"(^(the\s+)?end$)", UREGEX_CASE_INSENSITIVE)),
          byLine_(Compile(R"(^by\s+(.{1,80})$)", UREGEX_CASE_INSENSITIVE)),
          wordCount_(Compile(R"(^((approximately|about|approx\.?)\s+)?[\d,\.]+\s+words?$)", UREGEX_CASE_INSENSITIVE)),
          partHeading_(Compile(R"(^(part|act|book)\s+(\d+|[ivxlcdm]+|one|two|three|four|five|six|seven|eight|nine|)"
                               R"(ten|eleven|twelve|thirteen|fourteen|fifteen|sixteen|seventeen|eighteen|)"
                               R"(nineteen|twenty)$)",
                               UREGEX_CASE_INSENSITIVE)) {}

    static std::unique_ptr<icu::RegexPattern> Compile(const char* pattern, std::uint32_t flags) {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError{};
        std::unique_ptr<icu::RegexPattern> compiled(
            icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), flags, parseError, status));
        if (U_FAILURE(status)) throw std::logic_error(std::string("bad manuscript pattern: ") + u_errorName(status));
        return compiled;
    }

    // The whole match (group 0) or the given group, when the pattern is found in the text.
    static std::optional<std::string> Find(const icu::RegexPattern& pattern, std::string_view text,
                                           std::int32_t group = 0) {
        UErrorCode status = U_ZERO_ERROR;
        // The matcher refers to this string instead of copying it, so it has to be a named local
        // that lives until the group has been read.
        const icu::UnicodeString input = ToUnicode(text);
        std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(input, status));
        // The order matters: after a failed creation the matcher must not be touched. A regex
        // error counts as no match.
        if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) return std::nullopt;
        icu::UnicodeString captured = matcher->group(group, status);
        if (U_FAILURE(status)) return std::nullopt;
        return ToUtf8(captured);
    }

    std::unique_ptr<icu::RegexPattern> sceneBreak_, endLine_, byLine_, wordCount_, partHeading_;
};

// ---- XML reading ----

pugi::xml_document LoadXml(const std::vector<std::uint8_t>& bytes, const char* what) {
    pugi::xml_document doc;
    // Whitespace-only text matters (a run holding one space); the doctype is parsed only to be refused.
    const auto parsed =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_doctype);
    if (!parsed) throw ManuscriptReadError(std::string(what) + " is not well-formed XML: " + parsed.description());
    // pugixml drops the doctype by default; without the parse_doctype flag above, this loop would
    // find nothing to refuse.
    for (const auto& node : doc.children()) {
        if (node.type() == pugi::node_doctype) throw ManuscriptReadError(std::string(what) + " declares a DTD");
    }
    return doc;
}

// pugixml does not process namespaces and reports the name as written, such as "w:p", so prefix
// and local name are split by hand.
std::string_view LocalName(const pugi::xml_node& node) noexcept {
    std::string_view name = node.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view Prefix(std::string_view qualified) noexcept {
    const auto colon = qualified.find(':');
    return colon == std::string_view::npos ? std::string_view{} : qualified.substr(0, colon);
}

// The namespace a prefix stands for at a node, from the declarations on it and its ancestors.
std::string_view ResolvePrefix(pugi::xml_node node, std::string_view prefix) {
    const std::string attribute = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
    // Starts at the node itself and climbs, so the innermost declaration wins, as XML scoping
    // requires. An undeclared prefix gives an empty view.
    for (; node; node = node.parent()) {
        if (auto declared = node.attribute(attribute.c_str())) return declared.value();
    }
    return {};
}

// Element names of the main document, matched by local name within the namespaces their prefixes are bound to on
// the root (where every writer declares them).
class Names {
public:
    explicit Names(const pugi::xml_node& root) {
        for (const auto& attribute : root.attributes()) {
            std::string_view name = attribute.name();
            std::string_view prefix;
            if (name == "xmlns") {
                prefix = {};
            } else if (name.starts_with("xmlns:")) {
                prefix = name.substr(6);
            } else {
                continue;
            }
            const std::string_view uri = attribute.value();
            // Several prefixes may be bound to the same namespace, hence sets. A default
            // declaration is stored as the empty prefix, which lets elements without a prefix
            // match as well.
            if (uri == kWordNamespace || uri == kStrictWordNamespace) word_.emplace(prefix);
            if (uri == kCompatibilityNamespace) compatibility_.emplace(prefix);
        }
    }

    bool IsWord(const pugi::xml_node& node, std::string_view local) const {
        return node.type() == pugi::node_element && LocalName(node) == local &&
               word_.contains(std::string(Prefix(node.name())));
    }
    bool IsCompatibility(const pugi::xml_node& node, std::string_view local) const {
        return node.type() == pugi::node_element && LocalName(node) == local &&
               compatibility_.contains(std::string(Prefix(node.name())));
    }
    // A WordprocessingML attribute of the element, by local name.
    pugi::xml_attribute Attribute(const pugi::xml_node& node, std::string_view local) const {
        for (const auto& attribute : node.attributes()) {
            std::string_view name = attribute.name();
            const auto colon = name.find(':');
            // A default namespace does not apply to attributes, so one without a prefix is never a
            // WordprocessingML attribute.
            if (colon == std::string_view::npos) continue;
            if (name.substr(colon + 1) == local && word_.contains(std::string(name.substr(0, colon)))) {
                return attribute;
            }
        }
        // The empty handle can be used without a check: its value() is an empty string, which
        // callers compare directly.
        return {};
    }
    pugi::xml_node Child(const pugi::xml_node& node, std::string_view local) const {
        for (const auto& child : node.children()) {
            if (IsWord(child, local)) return child;
        }
        return {};
    }

private:
    std::set<std::string, std::less<>> word_;
    std::set<std::string, std::less<>> compatibility_;
};

// Of an mc:AlternateContent, the one branch to read: the first Choice whose required namespaces are all
// understood, else the Fallback, else none.
pugi::xml_node ChosenBranch(const Names& names, const pugi::xml_node& alternate) {
    for (const auto& branch : alternate.children()) {
        if (!names.IsCompatibility(branch, "Choice")) continue;
        std::string_view required = branch.attribute("Requires").value();
        bool understood = true;
        // Requires is a list of prefixes separated by spaces, so "wps wp14" is checked as two
        // pieces, and doubled spaces give empty pieces that are skipped. Each prefix is resolved
        // from the branch itself, as it may be declared right there. An undeclared one gives an
        // empty URI, which is not in the list and rules the branch out.
        std::size_t start = 0;
        while (start < required.size()) {
            std::size_t end = required.find(' ', start);
            if (end == std::string_view::npos) end = required.size();
            const std::string_view prefix = required.substr(start, end - start);
            start = end + 1;
            if (prefix.empty()) continue;
            const std::string_view uri = ResolvePrefix(branch, prefix);
            if (std::find(kUnderstoodNamespaces.begin(), kUnderstoodNamespaces.end(), uri) ==
                kUnderstoodNamespaces.end()) {
                understood = false;
            }
        }
        if (understood) return branch;
    }
    for (const auto& branch : alternate.children()) {
        if (names.IsCompatibility(branch, "Fallback")) return branch;
    }
    return {};
}

// Walks the element tree below `root` in document order without recursion, reading one branch of each
// mc:AlternateContent. `visit` answers whether to walk into the element's children.
template <typename Visit>
void WalkElements(const Names& names, const pugi::xml_node& root, Visit&& visit) {
    // An explicit stack keeps deeply nested documents from exhausting the call stack.
    std::vector<pugi::xml_node> pending;
    auto pushChildren = [&](const pugi::xml_node& parent) {
        const std::size_t from = pending.size();
        for (const auto& child : parent.children()) {
            if (child.type() == pugi::node_element) pending.push_back(child);
        }
        // The last entry is taken first, so children a, b, c must lie as c, b, a. Since they are
        // above their parent's siblings, the whole subtree is finished before the walk moves on.
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(from), pending.end());
    };
    pushChildren(root);
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        if (names.IsCompatibility(node, "AlternateContent")) {
            // Neither the wrapper nor the branch is shown to the visitor, only what the branch
            // contains. Reading more than one branch would import the same content twice, because
            // the branches are alternatives for each other.
            if (auto branch = ChosenBranch(names, node)) pushChildren(branch);
            continue;
        }
        if (visit(node)) pushChildren(node);
    }
}

// An OOXML on/off value: present without a value means on.
bool IsOn(const Names& names, const pugi::xml_node& element) {
    // A missing element means off, so callers can pass the result of Child unchecked. An empty "b"
    // element is on, and one with the value "0" is off.
    if (!element) return false;
    const auto value = names.Attribute(element, "val");
    if (!value) return true;
    const std::string_view v = value.value();
    return !(v == "false" || v == "0" || v == "off");
}

// The prefix must be given in lower case, because only the text is lowered. The cast is required:
// std::tolower is undefined for negative char values.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Reads only the formatting set on the run itself; what a style would add is not looked up. The
// text stays empty for AppendParagraph to fill.
DocxRun BuildRun(const Names& names, const pugi::xml_node& run) {
    DocxRun result;
    const auto properties = names.Child(run, "rPr");
    if (properties) {
        result.Bold = IsOn(names, names.Child(properties, "b"));
        result.Italic = IsOn(names, names.Child(properties, "i"));
        result.Strike = IsOn(names, names.Child(properties, "strike"));
        if (const auto underline = names.Child(properties, "u")) {
            const auto value = names.Attribute(underline, "val");
            // Underline carries a line style rather than an on/off value, so IsOn does not fit:
            // "single" or a missing value is on, "none" is off.
            result.Underline = !value || std::string_view(value.value()) != "none";
        }
    }
    return result;
}

// Text is derived from the runs, so this must follow the last change to them. Heading and section
// checks read Text, while BuildDelta takes its words from the runs.
void Finish(DocxParagraph& paragraph) {
    paragraph.Text.clear();
    for (const auto& run : paragraph.Runs) paragraph.Text += run.Text;
}

// Adds one entry for a paragraph element, plus one more for each page break inside its runs.
void AppendParagraph(const Names& names, const pugi::xml_node& element, std::vector<DocxParagraph>& out) {
    DocxParagraph paragraph;
    bool endsSection = false;
    if (const auto properties = names.Child(element, "pPr")) {
        if (const auto pageBreak = names.Child(properties, "pageBreakBefore")) {
            paragraph.PageBreakBefore = IsOn(names, pageBreak);
        }
        if (const auto justification = names.Child(properties, "jc")) {
            paragraph.IsCentered = std::string_view(names.Attribute(justification, "val").value()) == "center";
        }
        if (const auto style = names.Child(properties, "pStyle")) {
            const std::string_view id = names.Attribute(style, "val").value();
            // Any style id beginning with "heading" counts, such as "Heading1", but "title" must
            // be the whole id; "TitlePage" does not count.
            paragraph.HasHeadingStyle =
                StartsWithIgnoringCase(id, "heading") || (id.size() == 5 && StartsWithIgnoringCase(id, "title"));
        }
        if (const auto section = names.Child(properties, "sectPr")) {
            const auto type = names.Child(section, "type");
            // Section properties inside a paragraph mark it as the last of its section. Without a
            // type the next section starts on a new page, so only "continuous" leaves the text
            // undivided.
            endsSection = !type || std::string_view(names.Attribute(type, "val").value()) != "continuous";
        }
    }

    // A run belongs to its nearest paragraph only: the walk stops at nested paragraphs (text boxes), which the
    // body walk reads after this one.
    WalkElements(names, element, [&](const pugi::xml_node& node) {
        if (names.IsWord(node, "p")) return false;
        if (!names.IsWord(node, "r")) return true;
        DocxRun run = BuildRun(names, node);
        for (const auto& child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (names.IsWord(child, "t")) {
                run.Text += child.text().get();
            } else if (names.IsWord(child, "tab")) {
                run.Text += '\t';
            } else if (names.IsWord(child, "cr")) {
                run.Text += '\n';
            } else if (names.IsWord(child, "br")) {
                if (std::string_view(names.Attribute(child, "type").value()) == "page") {
                    // Text before the break is closed off as its own paragraph. A run holding
                    // "One", a page break and "Two" gives "One" and then "Two", the second with
                    // PageBreakBefore set. The run is copied, not moved, because its formatting is
                    // still needed for the text after the break; only its text is cleared.
                    if (!run.Text.empty()) paragraph.Runs.push_back(run);
                    Finish(paragraph);
                    DocxParagraph next;
                    next.PageBreakBefore = true;
                    next.IsCentered = paragraph.IsCentered;
                    next.HasHeadingStyle = paragraph.HasHeadingStyle;
                    out.push_back(std::move(paragraph));
                    paragraph = std::move(next);
                    run.Text.clear();
                } else {
                    run.Text += '\n';
                }
            }
        }
        if (!run.Text.empty()) paragraph.Runs.push_back(std::move(run));
        // The run's own children have just been read, so walking into them would bring nothing
        // more.
        return false;
    });
    Finish(paragraph);
    // Set only on the last piece of a paragraph divided by page breaks, since the section ends
    // after all of it. Setting it earlier would cut the text at the wrong place.
    paragraph.EndsSection = endsSection;
    out.push_back(std::move(paragraph));
}

// The main part's name from the package relationships; empty when the package names none.
std::string MainPartName(const zip::ZipReader& package) {
    const auto* relationships = package.Find("_rels/.rels");
    if (!relationships) return {};
    const auto doc =
        LoadXml(package.Read(*relationships, ManuscriptDocxParser::kRelationshipsCap), "The package relationships");
    for (const auto& relationship : doc.document_element().children()) {
        if (relationship.type() != pugi::node_element || LocalName(relationship) != "Relationship") continue;
        const std::string_view type = relationship.attribute("Type").value();
        if (!type.ends_with(kOfficeDocumentType)) continue;
        // An external target lies outside the package and cannot be opened from it.
        if (std::string_view(relationship.attribute("TargetMode").value()) == "External") continue;
        // Targets are written as "/word/document.xml", "./word/document.xml" or
        // "word/document.xml". The leading parts are removed to get the form in which the package
        // lists its entries.
        std::string_view target = relationship.attribute("Target").value();
        while (target.starts_with("/")) target.remove_prefix(1);
        while (target.starts_with("./")) target.remove_prefix(2);
        return std::string(target);
    }
    return {};
}

// ---- structure ----

using Section = std::vector<const DocxParagraph*>;

bool IsHeadingCandidate(const DocxParagraph& paragraph) {
    const std::string_view trimmed = Trim(paragraph.Text);
    // Tested before style and alignment, because scene breaks are usually centred and would
    // otherwise pass as chapter titles.
    if (trimmed.empty() || Patterns::Get().SceneBreak(trimmed)) return false;
    if (paragraph.HasHeadingStyle) return true;
    return paragraph.IsCentered && ToUnicode(paragraph.Text).length() <= kTitleLengthLimit &&
           paragraph.Text.find('\n') == std::string::npos;
}

void TrimDocumentEdges(std::vector<DocxParagraph>& paragraphs) {
    const auto& patterns = Patterns::Get();
    // Blank paragraphs, end lines and scene breaks are removed from the back in any mixture:
    // "text", "The End", "", "#" leaves "text". At the front only blank paragraphs go.
    while (!paragraphs.empty()) {
        const std::string_view last = Trim(paragraphs.back().Text);
        if (!(last.empty() || patterns.EndLine(last) || patterns.SceneBreak(last))) break;
        paragraphs.pop_back();
    }
    std::size_t first = 0;
    while (first < paragraphs.size() && Trim(paragraphs[first].Text).empty()) ++first;
    // Erasing shifts the remaining elements, which would invalidate pointers into the vector; none
    // may have been taken yet.
    paragraphs.erase(paragraphs.begin(), paragraphs.begin() + static_cast<std::ptrdiff_t>(first));
}

std::vector<Section> SplitIntoSections(const std::vector<DocxParagraph>& paragraphs) {
    std::vector<Section> sections;
    Section current;
    bool previousEndsSection = false;
    for (const auto& paragraph : paragraphs) {
        // A break before the very first paragraph starts no empty section. When one paragraph ends
        // a section and the next also asks for a page break, the two together make a single cut.
        if (!current.empty() && (paragraph.PageBreakBefore || previousEndsSection)) {
            sections.push_back(std::move(current));
            current.clear();
        }
        current.push_back(&paragraph);
        previousEndsSection = paragraph.EndsSection;
    }
    if (!current.empty()) sections.push_back(std::move(current));
    return sections;
}

bool LooksLikeTitlePage(const Section& section) {
    const auto& patterns = Patterns::Get();
    QuillDelta texts;
    texts.Ops.emplace();
    for (const auto* paragraph : section) {
        for (const auto line : SplitLines(paragraph->Text)) {
            // One by-line or word count settles the question, whatever else the page holds.
            // Without either, the page must stay below 60 words and consist of empty paragraphs
            // and possible headings only.
            const auto trimmed = Trim(line);
            if (patterns.ByLine(trimmed) || patterns.WordCount(trimmed)) return true;
        }
        // The text goes into a delta so that the words are counted by the same counter as those of
        // the scenes.
        texts.Ops->push_back(QuillOp{QuillInsert{paragraph->Text, std::nullopt}, std::nullopt});
    }
    if (delta::DeltaWordCounter::Count(texts) >= 60) return false;
    return std::all_of(section.begin(), section.end(), [](const DocxParagraph* paragraph) {
        return paragraph->Text.empty() || IsHeadingCandidate(*paragraph);
    });
}

std::string NormalizeTitle(std::string_view line) {
    const icu::UnicodeString text = ToUnicode(line);
    icu::UnicodeString upper = text, lower = text;
    upper.toUpper(icu::Locale::getRoot());
    lower.toLower(icu::Locale::getRoot());
    // Only titles in capitals are changed: "THE LONG ROAD" becomes "The Long Road", while "The
    // long Road" stays. Text without cased letters, such as "1984", equals its own lower case and
    // is kept too. The root locale makes the result independent of the machine's settings.
    if (text != upper || text == lower) return std::string(line);
    lower.toTitle(nullptr, icu::Locale::getRoot());
    return ToUtf8(lower);
}

void ApplyTitlePage(const Section& section, ParsedManuscript& manuscript) {
    const auto& patterns = Patterns::Get();
    for (const auto* paragraph : section) {
        for (const auto line : SplitLines(paragraph->Text)) {
            const auto trimmed = Trim(line);
            const auto name = patterns.ByLine(trimmed);
            if (name && !manuscript.Author) {
                manuscript.Author = std::string(Trim(*name));
            } else if (!manuscript.Title && paragraph->IsCentered && !trimmed.empty() && !patterns.WordCount(trimmed) &&
                       !name) {
                manuscript.Title = NormalizeTitle(trimmed);
            }
        }
    }
}

std::optional<QuillAttributes> BuildAttributes(const DocxRun& run) {
    // Plain text gets no attributes at all instead of an empty set, and below only the formats in
    // use are set.
    if (!run.Bold && !run.Italic && !run.Underline && !run.Strike) return std::nullopt;
    QuillAttributes attributes;
    if (run.Bold) attributes.Bold = true;
    if (run.Italic) attributes.Italic = true;
    if (run.Underline) attributes.Underline = true;
    if (run.Strike) attributes.Strike = true;
    return attributes;
}

std::vector<DocxRun> MergeRuns(const std::vector<DocxRun>& runs) {
    std::vector<DocxRun> merged;
    for (const auto& run : runs) {
        // Word often divides a sentence into several runs of equal formatting. Joining neighbours
        // turns "Hel" and "lo" into one op; runs with another format between them stay apart to
        // keep the order.
        if (!merged.empty() && merged.back().HasSameFormatting(run)) {
            merged.back().Text += run.Text;
        } else {
            merged.push_back(run);
        }
    }
    return merged;
}

QuillDelta BuildDelta(std::span<const DocxParagraph* const> paragraphs) {
    QuillDelta result;
    auto& ops = result.Ops.emplace();
    for (const auto* paragraph : paragraphs) {
        // A blank paragraph becomes a bare newline, without the indent given to paragraphs with
        // text.
        if (Trim(paragraph->Text).empty()) {
            ops.push_back(QuillOp{QuillInsert{"\n", std::nullopt}, std::nullopt});
            continue;
        }
        bool textMet = false;
        for (auto& run : MergeRuns(paragraph->Runs)) {
            std::replace(run.Text.begin(), run.Text.end(), '\t', ' ');
            // Leading white space is removed until the first visible text, across runs: a bold
            // tab, a plain " Hello" and an italic " world" give "Hello" and " world". The indent
            // on the closing newline takes its place. Later runs keep their leading spaces, which
            // separate words.
            std::string text = textMet ? std::move(run.Text) : std::string(TrimStart(run.Text));
            if (text.empty()) continue;
            textMet = true;
            ops.push_back(QuillOp{QuillInsert{std::move(text), std::nullopt}, BuildAttributes(run)});
        }
        QuillAttributes lineEnd;
        // Quill stores line formats on the newline that ends the line, so the indent belongs to
        // this op and not to the text.
        lineEnd.Indent = 1;
        ops.push_back(QuillOp{QuillInsert{"\n", std::nullopt}, lineEnd});
    }
    return result;
}

std::string ExtractFirstLine(std::span<const DocxParagraph* const> paragraphs) {
    for (const auto* paragraph : paragraphs) {
        const auto trimmed = Trim(paragraph->Text);
        if (trimmed.empty()) continue;
        // The text is already trimmed, so the part before its first newline cannot be empty.
        // Without a newline find returns npos and the whole paragraph is taken.
        return CutToUnits(Trim(trimmed.substr(0, trimmed.find('\n'))), kFirstLineLimit);
    }
    return {};
}

void AddScene(std::span<const DocxParagraph* const> paragraphs, std::vector<ParsedScene>& scenes) {
    while (!paragraphs.empty() && Trim(paragraphs.front()->Text).empty()) paragraphs = paragraphs.subspan(1);
    while (!paragraphs.empty() && Trim(paragraphs.back()->Text).empty())
        paragraphs = paragraphs.first(paragraphs.size() - 1);
    // Scene breaks in a row, or one at the start or end of a section, therefore add no empty
    // scene. A scene that is added has at least one op, which ParseSection relies on when it joins
    // scenes.
    if (paragraphs.empty()) return;
    ParsedScene scene;
    scene.Delta = BuildDelta(paragraphs);
    scene.WordCount = delta::DeltaWordCounter::Count(scene.Delta);
    scene.FirstLine = ExtractFirstLine(paragraphs);
    scenes.push_back(std::move(scene));
}

std::vector<ParsedScene> BuildScenes(const Section& section, std::size_t start) {
    std::vector<ParsedScene> scenes;
    std::vector<const DocxParagraph*> current;
    for (std::size_t i = start; i < section.size(); ++i) {
        // The break paragraph only separates; its marks are not carried into either scene.
        if (Patterns::Get().SceneBreak(Trim(section[i]->Text))) {
            AddScene(current, scenes);
            current.clear();
        } else {
            current.push_back(section[i]);
        }
    }
    // No break follows the last scene, so it has to be added here.
    AddScene(current, scenes);
    return scenes;
}

void ParseSection(const Section& section, ParsedManuscript& manuscript, bool& continued) {
    std::size_t i = 0;
    while (i < section.size() && Trim(section[i]->Text).empty()) ++i;
    std::vector<std::string> headings;
    // Up to three headings are taken, with blank paragraphs between them skipped. A fourth heading
    // stays in the text of the first scene.
    while (i < section.size() && headings.size() < 3) {
        const auto& paragraph = *section[i];
        if (Trim(paragraph.Text).empty()) {
            ++i;
        } else if (IsHeadingCandidate(paragraph)) {
            headings.emplace_back(Trim(paragraph.Text));
            ++i;
        } else {
            break;
        }
    }
    // A part heading becomes an entry of its own without scenes, and the other headings name the
    // chapter after it. "Part One", "Chapter 1", "Home" give the part "Part One" and the chapter
    // "Chapter 1: Home".
    if (!headings.empty() && Patterns::Get().PartHeading(headings.front())) {
        manuscript.Chapters.push_back(ParsedChapter{headings.front(), true, {}});
        headings.erase(headings.begin());
    }
    auto scenes = BuildScenes(section, i);

    auto& chapters = manuscript.Chapters;
    // Without a heading the section continues the previous chapter, if that has scenes. A part
    // heading found above is now the last entry, so text after it starts a new chapter instead of
    // joining the one before the part.
    if (headings.empty() && !chapters.empty() && !chapters.back().IsPart && !chapters.back().Scenes.empty()) {
        if (scenes.empty()) return;
        auto& last = chapters.back().Scenes.back();
        auto& newOps = *scenes.front().Delta.Ops;
        // The page break is not taken as a scene break: the first new scene is joined to the last
        // existing one and the others follow. A chapter of two scenes and a section of three give
        // four scenes.
        last.Delta.Ops->insert(last.Delta.Ops->end(), newOps.begin(), newOps.end());
        last.WordCount = delta::DeltaWordCounter::Count(last.Delta);
        chapters.back().Scenes.insert(chapters.back().Scenes.end(), std::make_move_iterator(scenes.begin() + 1),
                                      std::make_move_iterator(scenes.end()));
        continued = true;
        return;
    }
    // Reached with nothing left for a blank section or for a page that holds only a part heading.
    // Scenes without a heading go on to form a chapter without a title.
    if (headings.empty() && scenes.empty()) return;
    ParsedChapter chapter;
    if (!headings.empty()) {
        std::string title = headings.front();
        for (std::size_t h = 1; h < headings.size(); ++h) title += ": " + headings[h];
        chapter.Title = std::move(title);
    }
    chapter.Scenes = std::move(scenes);
    chapters.push_back(std::move(chapter));
}

}  // namespace

std::vector<DocxParagraph> ManuscriptDocxParser::ExtractParagraphs(std::span<const std::uint8_t> bytes) {
    const auto package = zip::ZipReader::OpenMemory(bytes);
    const std::string mainName = MainPartName(package);
    const auto* main = mainName.empty() ? nullptr : package.Find(mainName);
    // A package without a main part gives an empty list, whereas malformed XML or a DTD makes
    // LoadXml throw.
    if (!main) return {};
    const auto doc = LoadXml(package.Read(*main, kMainPartCap), "The main document");

    // The nodes are handles into doc, which must stay alive during the walk; the paragraphs own
    // their text and can outlive it.
    const auto root = doc.document_element();
    const Names names(root);
    const auto body = names.Child(root, "body");
    std::vector<DocxParagraph> paragraphs;
    if (!body) return paragraphs;
    WalkElements(names, body, [&](const pugi::xml_node& node) {
        if (names.IsWord(node, "p")) AppendParagraph(names, node, paragraphs);
        // The walk also enters paragraphs, because those nested in text boxes were left out by
        // AppendParagraph and become entries here.
        return true;
    });
    return paragraphs;
}

ParsedManuscript ManuscriptDocxParser::Parse(std::span<const std::uint8_t> bytes) {
    auto paragraphs = ExtractParagraphs(bytes);
    TrimDocumentEdges(paragraphs);
    const auto sections = SplitIntoSections(paragraphs);

    ParsedManuscript manuscript;
    std::size_t first = 0;
    // A document with a single section is never read as a title page, since its text would then
    // not reach any chapter.
    if (sections.size() >= 2 && LooksLikeTitlePage(sections.front())) {
        ApplyTitlePage(sections.front(), manuscript);
        first = 1;
    }
    // Collected over all sections, so that several continuations produce one warning.
    bool continued = false;
    for (std::size_t s = first; s < sections.size(); ++s) ParseSection(sections[s], manuscript, continued);
    if (continued) {
        manuscript.Warnings.emplace_back(
            "A page break without a chapter heading was treated as a continuation of the previous chapter.");
    }
    // The subtraction cannot wrap, as first is 1 only when there are at least two sections. An
    // empty document gets this warning too, but one section holding a part and a chapter does not,
    // because it yields two entries.
    if (sections.size() - first <= 1 && manuscript.Chapters.size() <= 1) {
        manuscript.Warnings.emplace_back(
            "No page breaks between chapters were found \u2014 the document was imported as a single chapter.");
    }
    return manuscript;
}

}  // namespace orv::exporting::manuscript
