// The search across a world: every source in a fixed order, title hits before all other hits.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/ServiceProvider.h"
#include "json/WrittenJson.h"
#include "storage/repositories/SearchRepository.h"
#include "wire/contracts/SearchRequest.h"
#include "wire/contracts/SearchResponse.h"

namespace orv::app {

class SearchService {
public:
    using Inject = host::ServiceList<storage::SearchRepository>;

    // The default set of kinds, in this order, when a request names none.
    static constexpr std::array<std::string_view, 9> SearchKinds = {
        "scene", "chapter", "note", "character", "location", "organization", "magicSystem", "glossaryEntry", "plot"};

    explicit SearchService(std::shared_ptr<storage::SearchRepository> store);

    // Never refuses a request: a blank query answers an empty response without reading the database. A store
    // failure (no world open) is an error. One search at a time per service: the store's buffer is its own.
    wire::SearchResponse Search(const std::optional<wire::SearchRequest>& request) const;
    // The same response as the page receives it, written while the search runs: a search for a common word gives
    // tens of thousands of hits, which as records first cost more than the search itself. Search reads it back.
    json::WrittenJson<wire::SearchResponse> SearchReply(const std::optional<wire::SearchRequest>& request) const;
    // The same into a caller's text, which keeps its room for the next search.
    void WriteReply(const std::optional<wire::SearchRequest>& request, std::string& reply) const;

private:
    std::shared_ptr<storage::SearchRepository> store_;
};

}  // namespace orv::app
