// Reads the most recently edited scene of one world's project database, without changing anything in its folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace orv::storage {

struct LastEditedScene {
    std::int32_t SceneId = 0;
    std::string SceneName;
    std::optional<std::string> ChapterTitle;
    std::int32_t BookId = 0;
    std::optional<std::string> BookTitle;
    // UTC round-trip text; the fixed width makes text order the order of the instants.
    std::string UpdatedOn;
};

// The scene with the latest updated_on (scenes never edited are left out), with its chapter and book. The file is
// opened read-only; a database whose log was folded back at close is opened as immutable, so that no log or
// shared-memory file is left beside it. Database errors reach the caller.
std::optional<LastEditedScene> QueryLastEditedScene(const std::filesystem::path& databasePath);

}  // namespace orv::storage
