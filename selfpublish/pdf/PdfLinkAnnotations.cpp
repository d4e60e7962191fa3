// Reads just enough of a cairo-written PDF (cross-reference table, trailer, page tree) to add link annotations.
#include "selfpublish/pdf/PdfLinkAnnotations.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "base/Errors.h"
#include "selfpublish/pdf/PdfDecimal.h"

namespace orv::selfpublish::pdf {
namespace {

// Deep enough for any page tree cairo writes; a deeper one is not a file we made.
constexpr int kMaxDepth = 32;
// "startxref", its offset and "%%EOF" stand within the file's last bytes.
constexpr std::size_t kTailSearch = 1024;

// Refusals go through here as an exception. AppendLinkAnnotations changes its vector in its last
// statement alone, so a throw from here leaves the caller's PDF as it was.
[[noreturn]] void Fail(const std::string& why) {
    throw base::IoError("PDF rendering failed: cannot add links, " + why);
}

// One parsed PDF object, owning its children, so it stays usable after the reader has moved
// elsewhere. Type decides which of the other fields carry meaning; Begin and End let a caller copy
// the original spelling instead of writing the value out again.
struct Value {
    enum class Kind { Null, Number, Name, String, Array, Dictionary, Reference, Keyword };
    Kind Type = Kind::Null;
    std::string Text;  // a name without its slash, a number's or keyword's characters
    long Object = 0;   // a reference's object and generation numbers
    long Generation = 0;
    std::vector<Value> Items;
    std::vector<std::pair<std::string, Value>> Entries;
    std::size_t Begin = 0;  // the value's bytes in the file
    std::size_t End = 0;

    // Returns the first entry with that key, or null when there is none. Anything but a dictionary
    // has no entries and so gives null too. The pointer is valid for as long as this Value lives.
    const Value* Find(std::string_view key) const {
        for (const auto& [name, value] : Entries) {
            if (name == key) return &value;
        }
        return nullptr;
    }
};

// The six white-space characters of PDF syntax; the zero byte is one of them.
bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// White space counts as a delimiter here, so a single test ends a word or a name: in "/Size 13>>"
// the name stops at the blank and the number at ">".
bool IsDelimiter(char c) {
    return IsSpace(c) || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

// A recursive-descent reader over the file's bytes for the plain objects cairo writes.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    void Seek(std::size_t position) {
        if (position >= bytes_.size()) Fail("an offset points past the end of the file");
        position_ = position;
    }
    std::size_t Position() const { return position_; }

    void SkipSpace() {
        while (position_ < bytes_.size()) {
            const char c = bytes_[position_];
            // A comment runs to the end of its line and counts as white space. The line break
            // itself is consumed by the next turn of the loop.
            if (c == '%') {
                while (position_ < bytes_.size() && bytes_[position_] != '\n' && bytes_[position_] != '\r') ++position_;
            } else if (IsSpace(c)) {
                ++position_;
            } else {
                break;
            }
        }
    }

    // A run of regular characters: a number or a keyword.
    std::string_view Word() {
        // The result is empty when a delimiter such as "[" or the end of the file comes next; the
        // position then stays in front of it. Callers have to treat an empty word as a mismatch.
        SkipSpace();
        const std::size_t start = position_;
        while (position_ < bytes_.size() && !IsDelimiter(bytes_[position_])) ++position_;
        return bytes_.substr(start, position_ - start);
    }

    void Expect(std::string_view keyword) {
        if (Word() != keyword) Fail("\"" + std::string(keyword) + "\" was expected");
    }

    long Integer() {
        const std::string_view word = Word();
        long value = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        // The whole word has to be digits with an optional minus: "12abc" and "1.5" are refused,
        // while the zero-padded "0000000015" of a table entry reads as 15.
        if (error != std::errc() || end != word.data() + word.size() || word.empty()) Fail("a number was expected");
        return value;
    }

    // "N G obj" followed by the object's value.
    Value Object(long number) {
        // Comparing the number found with the one looked up catches an offset that leads to a
        // different object. Reading stops after the value, so "endobj" or stream data behind it is
        // not examined.
        if (Integer() != number) Fail("an object is not where the table says");
        Integer();
        Expect("obj");
        return Parse(0);
    }

    // Reads one value of whatever kind starts at the next non-space byte and leaves the position
    // right behind it. Containers call back with depth + 1, which bounds the recursion on damaged
    // input.
    Value Parse(int depth) {
        if (depth > kMaxDepth) Fail("objects nest too deeply");
        SkipSpace();
        if (position_ >= bytes_.size()) Fail("the file ends inside an object");
        Value value;
        value.Begin = position_;
        const char c = bytes_[position_];
        // "<<" has to be tested before the single "<" further down, otherwise a dictionary would
        // be taken for a hex string.
        if (bytes_.substr(position_, 2) == "<<") {
            position_ += 2;
            value.Type = Value::Kind::Dictionary;
            for (;;) {
                SkipSpace();
                // At the end of the file substr gives an empty view, which is not ">>"; the Parse
                // call below then fails, so an unclosed dictionary cannot loop forever.
                if (bytes_.substr(position_, 2) == ">>") {
                    position_ += 2;
                    break;
                }
                Value key = Parse(depth + 1);
                if (key.Type != Value::Kind::Name) Fail("a dictionary key is not a name");
                value.Entries.emplace_back(std::move(key.Text), Parse(depth + 1));
            }
        } else if (c == '[') {
            ++position_;
            value.Type = Value::Kind::Array;
            for (;;) {
                SkipSpace();
                if (position_ < bytes_.size() && bytes_[position_] == ']') {
                    ++position_;
                    break;
                }
                value.Items.push_back(Parse(depth + 1));
            }
        } else if (c == '/') {
            ++position_;
            value.Type = Value::Kind::Name;
            const std::size_t start = position_;
            while (position_ < bytes_.size() && !IsDelimiter(bytes_[position_])) ++position_;
            // The name is kept as spelt in the file, without decoding "#" escapes. Keys are
            // compared in that raw form.
            value.Text = std::string(bytes_.substr(start, position_ - start));
        } else if (c == '(') {
            // The characters of a string are not stored; Text stays empty and Begin and End tell
            // where it stands. That is enough to copy the trailer's /ID unchanged.
            value.Type = Value::Kind::String;
            SkipLiteralString();
        } else if (c == '<') {
            value.Type = Value::Kind::String;
            const auto close = bytes_.find('>', position_);
            if (close == std::string_view::npos) Fail("a hex string is not closed");
            position_ = close + 1;
        } else if (c == ')' || c == '>' || c == ']' || c == '{' || c == '}') {
            // Word would return nothing at such a byte and the position would not advance, so the
            // case is refused here.
            Fail("an unexpected delimiter was found");
        } else {
            const std::string_view word = Word();
            value.Text = std::string(word);
            const bool numeric = !word.empty() && word.find_first_not_of("+-.0123456789") == std::string_view::npos;
            value.Type = numeric ? Value::Kind::Number : Value::Kind::Keyword;
            if (word == "null") value.Type = Value::Kind::Null;
            // A plain unsigned integer may be the start of a reference, which shows only in the
            // two words after it. Signed or fractional numbers cannot be object numbers and skip
            // the lookahead.
            if (numeric && word.find_first_of("+-.") == std::string_view::npos) ReadReference(value);
        }
        // Taken after the lookahead, so the range of a reference such as "5 0 R" includes its "R".
        value.End = position_;
        return value;
    }

private:
    // "N G R" after a first integer; the reader goes back when the two words that follow are not that.
    void ReadReference(Value& value) {
        // In "[ 0 0 612 792 ]" the first 0 is followed by "0" and then "612", not "R". The
        // position returns to just behind the first 0, and the second 0 is parsed as a number of
        // its own.
        const std::size_t back = position_;
        const std::string_view generation = Word();
        const bool digits = !generation.empty() && generation.find_first_not_of("0123456789") == std::string_view::npos;
        if (digits && Word() == "R") {
            value.Type = Value::Kind::Reference;
            std::from_chars(value.Text.data(), value.Text.data() + value.Text.size(), value.Object);
            std::from_chars(generation.data(), generation.data() + generation.size(), value.Generation);
            return;
        }
        position_ = back;
    }

    void SkipLiteralString() {
        // Starts on the opening parenthesis and counts nesting: for "(a(b)c)" the count goes 1, 2,
        // 1, 0 and the last ")" ends the string.
        int open = 0;
        while (position_ < bytes_.size()) {
            const char c = bytes_[position_++];
            if (c == '\\') {
                // The byte after a backslash is stepped over, so an escaped parenthesis does not
                // change the count.
                ++position_;
            } else if (c == '(') {
                ++open;
            } else if (c == ')' && --open == 0) {
                return;
            }
        }
        Fail("a string is not closed");
    }

    std::string_view bytes_;
    std::size_t position_ = 0;
};

// One slot of the cross-reference table, indexed by object number. A number that no subsection
// covers keeps InUse false, and Load refuses it.
struct XrefEntry {
    std::size_t Offset = 0;
    long Generation = 0;
    bool InUse = false;
};

// What a new revision of a page needs: its object and generation numbers, which stay the same, and
// the byte range of its dictionary including "<<" and ">>".
struct PageObject {
    long Number = 0;
    long Generation = 0;
    std::size_t DictionaryBegin = 0;
    std::size_t DictionaryEnd = 0;
};

// Holds views into the caller's bytes, not a copy, so those bytes must neither change nor move
// while it is in use. The constructor reads the table first, because the page tree is found
// through it; once constructed, the file has passed the checks.
class ExistingFile {
public:
    explicit ExistingFile(std::string_view bytes) : bytes_(bytes), reader_(bytes) {
        ReadTable();
        ReadPages();
    }

    std::size_t XrefOffset() const { return xrefOffset_; }
    const Value& Trailer() const { return trailer_; }
    long Size() const { return size_; }
    const std::vector<PageObject>& Pages() const { return pages_; }
    std::string_view Bytes(std::size_t begin, std::size_t end) const { return bytes_.substr(begin, end - begin); }

private:
    void ReadTable() {
        const std::size_t from = bytes_.size() > kTailSearch ? bytes_.size() - kTailSearch : 0;
        // The search runs from the back, so the last "startxref" counts; the 9 added below is the
        // length of that keyword.
        const auto at = bytes_.rfind("startxref");
        if (at == std::string_view::npos || at < from) Fail("the file has no \"startxref\"");
        reader_.Seek(at + 9);
        const long offset = reader_.Integer();
        if (offset < 0) Fail("the cross-reference offset is negative");
        xrefOffset_ = static_cast<std::size_t>(offset);
        reader_.Seek(xrefOffset_);
        reader_.Expect("xref");
        for (;;) {
            reader_.SkipSpace();
            // A digit begins another subsection and anything else ends the table. At the end of
            // the file the loop goes on into Integer, which fails. The cast is needed because
            // isdigit is undefined for negative char values.
            if (reader_.Position() < bytes_.size() &&
                !std::isdigit(static_cast<unsigned char>(bytes_[reader_.Position()])))
                break;
            const long first = reader_.Integer();
            const long count = reader_.Integer();
            // Every entry takes 20 bytes: a count the file cannot hold is not a table.
            if (first < 0 || count < 0 || static_cast<std::size_t>(count) > bytes_.size() / 20)
                Fail("the cross-reference table is malformed");
            // Subsections may leave gaps, so the vector grows to the highest number seen: a
            // subsection "0 13" gives 13 slots, for objects 0 to 12.
            if (entries_.size() < static_cast<std::size_t>(first + count)) entries_.resize(first + count);
            for (long i = 0; i < count; ++i) {
                XrefEntry& entry = entries_[static_cast<std::size_t>(first + i)];
                const long offsetOf = reader_.Integer();
                entry.Generation = reader_.Integer();
                const std::string_view kind = reader_.Word();
                if (kind != "n" && kind != "f") Fail("the cross-reference table is malformed");
                entry.InUse = kind == "n";
                if (offsetOf < 0) Fail("the cross-reference table is malformed");
                entry.Offset = static_cast<std::size_t>(offsetOf);
            }
        }
        reader_.Expect("trailer");
        trailer_ = reader_.Parse(0);
        if (trailer_.Type != Value::Kind::Dictionary) Fail("the trailer is not a dictionary");
        // /Prev would mean that part of the table stands elsewhere, and this reader follows one
        // table. It also means that a file which has already received links here is refused a
        // second time, since the update writes a /Prev.
        for (const char* unexpected : {"Prev", "Encrypt", "XRefStm"}) {
            if (trailer_.Find(unexpected)) Fail("the trailer holds /" + std::string(unexpected));
        }
        const Value* size = trailer_.Find("Size");
        if (!size || size->Type != Value::Kind::Number) Fail("the trailer has no /Size");
        size_ = std::stol(size->Text);
        // New objects are numbered from /Size upwards, so it has to agree with the table; a
        // smaller value would let a new annotation replace an existing object.
        if (size_ < 1 || static_cast<std::size_t>(size_) != entries_.size()) Fail("the trailer's /Size disagrees");
        const Value* root = trailer_.Find("Root");
        if (!root || root->Type != Value::Kind::Reference) Fail("the trailer has no /Root");
    }

    Value Load(const Value& reference) {
        if (reference.Type != Value::Kind::Reference) Fail("a reference was expected");
        // Object 0 heads the list of free entries and is not a real object, hence the lower bound
        // of 1.
        if (reference.Object <= 0 || static_cast<std::size_t>(reference.Object) >= entries_.size() ||
            !entries_[static_cast<std::size_t>(reference.Object)].InUse) {
            Fail("a referenced object is missing");
        }
        reader_.Seek(entries_[static_cast<std::size_t>(reference.Object)].Offset);
        Value value = reader_.Object(reference.Object);
        if (value.Type != Value::Kind::Dictionary) Fail("a page tree object is not a dictionary");
        return value;
    }

    void ReadPages() {
        // ReadTable has already made sure that /Root is there and is a reference, so the pointer
        // needs no test.
        const Value root = Load(*trailer_.Find("Root"));
        const Value* pages = root.Find("Pages");
        if (!pages) Fail("the catalogue has no /Pages");
        Visit(*pages, 0);
    }

    // Walks the tree depth first, taking /Kids from left to right, so pages_ ends up in page
    // order, which is how AppendLinkAnnotations matches it to the areas it is given.
    void Visit(const Value& reference, int depth) {
        // An object number may turn up once in the whole tree. That stops cycles and also
        // guarantees that no page is rewritten twice in one update.
        if (depth > kMaxDepth || !visited_.insert(reference.Object).second) Fail("the page tree loops");
        const Value node = Load(reference);
        const Value* type = node.Find("Type");
        if (type && type->Type == Value::Kind::Name && type->Text == "Pages") {
            const Value* kids = node.Find("Kids");
            if (!kids || kids->Type != Value::Kind::Array) Fail("a page tree node has no /Kids");
            for (const Value& kid : kids->Items) Visit(kid, depth + 1);
        } else if (type && type->Type == Value::Kind::Name && type->Text == "Page") {
            // The update adds an /Annots key to the page's dictionary; with one already present
            // the key would stand there twice.
            if (node.Find("Annots")) Fail("a page already has annotations");
            pages_.push_back({reference.Object, reference.Generation, node.Begin, node.End});
        } else {
            Fail("a page tree object is neither a page nor a node");
        }
    }

    std::string_view bytes_;
    Reader reader_;
    std::vector<XrefEntry> entries_;
    std::size_t xrefOffset_ = 0;
    Value trailer_;
    long size_ = 0;
    std::vector<PageObject> pages_;
    std::set<long> visited_;
};

// Hex is the one string form in which no byte of the text can end or change the string.
std::string HexString(std::string_view text) {
    std::string out = "<";
    AppendHexDigits(out, text);
    return out + ">";
}

// Writes the dictionary of one link. /P points back to the page that carries it, and the zero
// border keeps viewers from drawing a frame around the text.
std::string Annotation(const LinkArea& area, const PageObject& page) {
    std::string out = "<< /Type /Annot /Subtype /Link /Rect [ " + FormatDecimal(area.Left) + " " +
                      FormatDecimal(area.Bottom) + " " + FormatDecimal(area.Right) + " " + FormatDecimal(area.Top) +
                      " ] /Border [ 0 0 0 ] /P " + std::to_string(page.Number) + " " + std::to_string(page.Generation) +
                      " R /A << ";
    if (area.Target.Kind == LinkKind::Uri) {
        out += "/S /URI /URI " + HexString(area.Target.Target);
    } else {
        // A string after /D is a named destination, so the target must be spelt exactly as the
        // file's destinations are. The renderer has already passed it through DestinationName.
        out += "/S /GoTo /D " + HexString(area.Target.Target);
    }
    return out + " >> >>";
}

void Append(std::vector<std::uint8_t>& bytes, std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

}  // namespace

void AppendLinkAnnotations(std::vector<std::uint8_t>& pdf, const std::vector<std::vector<LinkArea>>& pages) {
    const std::string_view original(reinterpret_cast<const char*>(pdf.data()), pdf.size());
    const ExistingFile file(original);
    // Areas and pages are paired by index alone, so a different count would put links on the wrong
    // pages.
    if (file.Pages().size() != pages.size()) Fail("the file's pages are not the pages laid out");

    std::string update;
    // Keeps the first new object on a line of its own. The byte is part of update, so the offsets
    // computed below include it.
    if (original.empty() || original.back() != '\n') update += '\n';
    std::vector<std::pair<long, std::pair<std::size_t, long>>> written;  // object, (offset, generation)
    long next = file.Size();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (pages[p].empty()) continue;
        const PageObject& page = file.Pages()[p];
        std::string annotations;
        for (const LinkArea& area : pages[p]) {
            // The offset is taken before the object's text is added: the length of the original
            // file plus what the update holds so far.
            written.push_back({next, {pdf.size() + update.size(), 0}});
            update += std::to_string(next) + " 0 obj\n" + Annotation(area, page) + "\nendobj\n";
            annotations += std::to_string(next++) + " 0 R ";
        }
        // The page's own dictionary with the annotations added before its closing ">>".
        written.push_back({page.Number, {pdf.size() + update.size(), page.Generation}});
        update += std::to_string(page.Number) + " " + std::to_string(page.Generation) + " obj\n";
        // Dropping the last two bytes removes the closing ">>", which is written again after
        // /Annots. The rest of the dictionary is copied byte for byte, so keys this code knows
        // nothing about survive.
        update += file.Bytes(page.DictionaryBegin, page.DictionaryEnd - 2);
        update += "\n   /Annots [ " + annotations + "]\n>>\nendobj\n";
    }
    // Without a single area the file stays exactly as it was, with no empty update behind it.
    if (written.empty()) return;

    // Subsections list consecutive object numbers, while the entries were collected with each page
    // behind its annotations.
    std::sort(written.begin(), written.end());
    const std::size_t xref = pdf.size() + update.size();
    update += "xref\n";
    // Each turn writes one run of consecutive numbers. With /Size 10 and two links on page object
    // 3, the sorted numbers 3, 10, 11 give the subsections "3 1" and "10 2", and the new /Size is
    // 12.
    for (std::size_t i = 0; i < written.size();) {
        std::size_t j = i + 1;
        while (j < written.size() && written[j].first == written[j - 1].first + 1) ++j;
        update += std::to_string(written[i].first) + " " + std::to_string(j - i) + "\n";
        for (; i < j; ++i) {
            char entry[32];
            // An entry has to be exactly 20 bytes: ten digits, a blank, five digits, a blank, "n",
            // a blank and the line feed. Offset 1234 becomes "0000001234 00000 n ".
            std::snprintf(entry, sizeof entry, "%010zu %05ld n \n", written[i].second.first, written[i].second.second);
            update += entry;
        }
    }
    update += "trailer\n<< /Size " + std::to_string(next);
    // A reader starts from the newest trailer, so these entries are repeated there in their
    // original spelling; a key the old trailer lacks is left out.
    for (const char* key : {"Root", "Info", "ID"}) {
        if (const Value* value = file.Trailer().Find(key)) {
            update += " /" + std::string(key) + " " + std::string(file.Bytes(value->Begin, value->End));
        }
    }
    update += " /Prev " + std::to_string(file.XrefOffset()) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    // This has to stay the last step: the insertion may move the vector's storage, and original
    // and file still refer to the old one.
    Append(pdf, update);
}

}  // namespace orv::selfpublish::pdf
