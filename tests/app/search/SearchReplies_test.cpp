// The search's whole replies on a generated world, byte for byte: each reply's size and digest against the ones the
// search gave before its reads and matching were made faster, so a change of order, offset or snippet shows.
//
// The table below was written by running this test with ORV_SEARCH_REPLIES_PRINT=1, which prints the rows in place
// of checking them. The world comes from the benchmark's generator at a small size; a change to the generator or to
// the word list it draws from changes every row, and then the table is written again from a search known to be right.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/search/SearchService.h"
#include "json/BraskJsonOptions.h"
#include "json/Codec.h"
#include "storage/ConnectionPool.h"
#include "storage/WorldConnectionManager.h"
#include "support/TempFolder.h"
#include "tools/search-world/SearchWorldGenerator.h"

namespace orv::app {
namespace {

struct ReplyCase {
    const char* Query;
    std::vector<std::string> Kinds;
    std::size_t Results;
    std::size_t Bytes;
    std::uint64_t Digest;
};

std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Plain and rare phrases, one and two letters, letter case, accents, an emoji, straight and curly quotes (which
// turn straightening on), phrases across white space, and narrowed kinds.
const ReplyCase kCases[] = {
#include "SearchReplies_golden.inc"
};

TEST(SearchRepliesTest, EveryReplyIsTheSameAsBefore) {
    orv::testing::TempFolder folder;
    const auto database = folder / "Replies" / "Replies.orrinvale";
    tools::SearchWorldSize size;
    size.Words = 40000;
    size.Scenes = 120;
    size.ScenesPerChapter = 12;
    size.Characters = 30;
    size.Notes = 30;
    size.GlossaryEntries = 40;
    tools::GenerateSearchWorld(database, size);

    storage::ConnectionPool pool;
    auto worlds = std::make_shared<storage::WorldConnectionManager>(pool);
    worlds->Open(database);
    const bool print = std::getenv("ORV_SEARCH_REPLIES_PRINT") != nullptr;
    for (const auto& c : kCases) {
        SearchService service(std::make_shared<storage::SearchRepository>(worlds));
        wire::SearchRequest request;
        request.Query = c.Query;
        if (!c.Kinds.empty()) {
            request.Kinds.emplace();
            for (const auto& kind : c.Kinds) request.Kinds->emplace_back(kind);
        }
        const auto reply = service.Search(request);
        const std::string bytes = json::Serialize(reply, json::HostOptions());
        if (print) {
            std::string kinds;
            for (const auto& kind : c.Kinds) kinds += (kinds.empty() ? "\"" : ", \"") + kind + "\"";
            std::printf("    {\"%s\", {%s}, %zu, %zu, 0x%016llxull},\n", c.Query, kinds.c_str(),
                        reply.Results->size(), bytes.size(), static_cast<unsigned long long>(Fnv1a(bytes)));
            continue;
        }
        SCOPED_TRACE(c.Query);
        EXPECT_EQ(reply.Results->size(), c.Results);
        EXPECT_EQ(bytes.size(), c.Bytes);
        EXPECT_EQ(Fnv1a(bytes), c.Digest);
    }
    worlds->Close();
}

}  // namespace
}  // namespace orv::app
