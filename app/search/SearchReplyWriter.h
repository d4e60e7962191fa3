// The reply of one search written as JSON while the search runs, in the bytes the JSON layer gives the response
// records: no record per hit, and the members a record's hits share written once however many hits it gives.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/search/TextMatcher.h"

namespace orv::app {

// One hit of the current record; the members a record's hits share come from StartRecord.
struct SearchHit {
    bool IsTitleMatch = false;
    std::optional<std::string_view> FieldLabel;
    // Absent for a title hit and for a record matched in its title alone.
    const TextSnippet* Snippet = nullptr;
    std::optional<std::int32_t> Position;
    std::int32_t MatchCount = 1;
    std::optional<std::int32_t> BookId;
    std::optional<std::int32_t> StorylineId;
};

class SearchReplyWriter {
public:
    // Writes into `reply`, cleared first and keeping its room: fresh memory costs a page fault per page, which for a
    // reply of tens of megabytes takes longer than the search, so a caller that searches again hands the same text.
    explicit SearchReplyWriter(std::string& reply);

    // Kind, id, title and breadcrumb of the hits that follow. The texts are read when the record's first hit is
    // written, so they stay valid until the next record starts; a record without hits costs nothing.
    void StartRecord(std::string_view kind, std::int32_t id, std::string_view title,
                     std::initializer_list<std::string_view> breadcrumb);
    void StartRecord(std::string_view kind, std::int32_t id, std::string_view title,
                     std::span<const std::string_view> breadcrumb);

    // Title hits go in front of all other hits; each group keeps the order its hits came in.
    void Add(const SearchHit& hit);

    // Completes the reply, `{"results":[...],"totalCount":n}`; the writer is spent.
    void Finish();

private:
    void WriteShared();

    std::string_view kind_;
    std::int32_t id_ = 0;
    std::string_view title_;
    std::vector<std::string_view> breadcrumb_;
    // The current record's members up to the title-match flag, once its first hit needs them.
    std::string shared_;
    bool sharedWritten_ = false;
    std::string titleHits_;
    // The reply itself, which the other hits are written into as they come.
    std::string& reply_;
    std::int32_t titleCount_ = 0;
    std::int32_t otherCount_ = 0;
};

}  // namespace orv::app
