// Makes a large project database for the search benchmark: about 500,000 words of manuscript drawn from the
// checker's word frequencies, with accents, curly quotes, emoji and image embeds, and world items with fields.
#pragma once

#include <cstddef>
#include <filesystem>

namespace orv::tools {

struct SearchWorldSize {
    std::size_t Words = 500000;
    std::size_t Scenes = 1300;
    std::size_t ScenesPerChapter = 20;
    std::size_t Characters = 200;
    std::size_t Notes = 300;
    std::size_t GlossaryEntries = 500;
};

// A phrase planted exactly once, in the middle of the manuscript.
inline constexpr const char* kRarePhrase = "lantern of Saltmere";

// Creates (or replaces) the database file; the same size always gives the same content.
void GenerateSearchWorld(const std::filesystem::path& databasePath, const SearchWorldSize& size = {});

}  // namespace orv::tools
