// Reads and replaces the field templates of the application database: the forms new world items start with.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace orv::storage {

// Template ids: 0 character, 1 magic system, 2 location, 3 organization. Each operation opens its own unit of work
// on the application database, so no world needs to be open.
class TemplateRepository {
public:
    explicit TemplateRepository(std::filesystem::path settingsDatabasePath);

    // Null for an unknown id and for a NULL content.
    std::optional<std::string> GetByType(std::int32_t templateId) const;
    // Inserts the row or replaces its content; a null content is stored as NULL.
    void Save(std::int32_t templateId, const std::optional<std::string>& content) const;

private:
    std::filesystem::path path_;
};

}  // namespace orv::storage
