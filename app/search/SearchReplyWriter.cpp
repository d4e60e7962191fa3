// The reply's members in their declared order with the JSON layer's escaping and number forms.
#include "app/search/SearchReplyWriter.h"

#include <charconv>
#include <string_view>

#include "json/JsonWriter.h"

namespace orv::app {

namespace {

using namespace std::string_view_literals;

// Builds the reply by appending to two texts: other hits go straight into the caller's text, title
// hits into a side text that Finish inserts behind the opening bracket. StartRecord only notes a
// record; the first Add after it renders the shared members, and later ones copy them. Finish
// comes last and once, and gives complete JSON even when no hit was added.
constexpr std::string_view kReplyStart = "{\"results\":[";
// Room for the first stretch of a reply, so a search with a few hits never grows its buffer.
constexpr std::size_t kInitialReply = 16384;

void AppendNumber(std::string& out, std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room and
    // its error code is not needed.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void AppendOptionalNumber(std::string& out, const std::optional<std::int32_t>& value) {
    if (value) {
        AppendNumber(out, *value);
    } else {
        out += "null"sv;
    }
}

void AppendString(std::string& out, std::string_view utf8) {
    out.push_back('"');
    json::AppendEscapedJson(out, utf8);
    out.push_back('"');
}

}  // namespace

SearchReplyWriter::SearchReplyWriter(std::string& reply) : reply_(reply) {
    reply_.reserve(kInitialReply);
    reply_ = kReplyStart;
}

void SearchReplyWriter::StartRecord(std::string_view kind, std::int32_t id, std::string_view title,
                                    std::initializer_list<std::string_view> breadcrumb) {
    // The views are copied into breadcrumb_ during the call, since the list's own array may be
    // gone once the caller's statement ends.
    StartRecord(kind, id, title, std::span<const std::string_view>(breadcrumb.begin(), breadcrumb.size()));
}

void SearchReplyWriter::StartRecord(std::string_view kind, std::int32_t id, std::string_view title,
                                    std::span<const std::string_view> breadcrumb) {
    kind_ = kind;
    id_ = id;
    title_ = title;
    breadcrumb_.assign(breadcrumb.begin(), breadcrumb.end());
    // Without this reset the next hits would carry the previous record's kind, id and title.
    sharedWritten_ = false;
}

void SearchReplyWriter::WriteShared() {
    shared_ = "{\"kind\":";
    AppendString(shared_, kind_);
    shared_ += ",\"id\":"sv;
    AppendNumber(shared_, id_);
    shared_ += ",\"title\":"sv;
    AppendString(shared_, title_);
    shared_ += ",\"breadcrumb\":["sv;
    for (std::size_t i = 0; i < breadcrumb_.size(); ++i) {
        if (i != 0) shared_.push_back(',');
        AppendString(shared_, breadcrumb_[i]);
    }
    // Stops right before the flag's value, because one record can give both a title hit and other
    // hits.
    shared_ += "],\"isTitleMatch\":"sv;
    sharedWritten_ = true;
}

void SearchReplyWriter::Add(const SearchHit& hit) {
    if (!sharedWritten_) WriteShared();
    std::string& out = hit.IsTitleMatch ? titleHits_ : reply_;
    std::int32_t& count = hit.IsTitleMatch ? titleCount_ : otherCount_;
    // Each of the two texts has its own count, as the comma depends on what that text already
    // holds: the first other hit gets none even after three title hits.
    if (count != 0) out.push_back(',');
    ++count;
    out += shared_;
    out += hit.IsTitleMatch ? "true"sv : "false"sv;
    out += ",\"fieldLabel\":"sv;
    if (hit.FieldLabel) {
        AppendString(out, *hit.FieldLabel);
    } else {
        out += "null"sv;
    }
    out += ",\"snippet\":"sv;
    if (hit.Snippet) {
        out.push_back('"');
        json::AppendEscapedJson(out, hit.Snippet->Text);
        out += "\",\"snippetMatchStart\":"sv;
        AppendNumber(out, hit.Snippet->MatchStart);
        out += ",\"snippetMatchLength\":"sv;
        AppendNumber(out, hit.Snippet->MatchLength);
    } else {
        out += "null,\"snippetMatchStart\":0,\"snippetMatchLength\":0"sv;
    }
    out += ",\"position\":"sv;
    AppendOptionalNumber(out, hit.Position);
    out += ",\"matchCount\":"sv;
    AppendNumber(out, hit.MatchCount);
    out += ",\"bookId\":"sv;
    AppendOptionalNumber(out, hit.BookId);
    out += ",\"storylineId\":"sv;
    AppendOptionalNumber(out, hit.StorylineId);
    out.push_back('}');
}

void SearchReplyWriter::Finish() {
    // Title hits are few as a rule; the other hits move along once to make room for them.
    if (titleCount_ != 0) {
        // Title hits T1,T2 and another hit O1 become [T1,T2,O1. With no other hits, a comma here
        // would leave the array with a trailing one.
        if (otherCount_ != 0) titleHits_.push_back(',');
        reply_.insert(kReplyStart.size(), titleHits_);
    }
    reply_ += "],\"totalCount\":"sv;
    AppendNumber(reply_, titleCount_ + otherCount_);
    reply_.push_back('}');
}

}  // namespace orv::app
