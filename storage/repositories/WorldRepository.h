// The library index of worlds: the table `world` of the application database.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "json/DateTime.h"
#include "storage/ConnectionPool.h"
#include "wire/records/World.h"

namespace orv::storage {

// Names, paths and duplicates are the library service's concern; database errors propagate as exceptions.
class WorldRepository {
public:
    explicit WorldRepository(std::filesystem::path settingsDatabasePath,
                             ConnectionPool& pool = ConnectionPool::Shared());

    // Ordered by name, ignoring case; IsMissing is always false here.
    std::vector<wire::World> GetAll() const;
    std::optional<wire::World> GetById(std::int32_t id) const;
    // Exact text comparison: no case folding, no trailing-separator tolerance.
    std::optional<wire::World> GetByFolderPath(const std::string& folderPath) const;
    // Answers the record with its new id; a second row with the same folder fails on the unique constraint.
    wire::World Insert(wire::World world) const;
    bool UpdateLastOpenedOn(std::int32_t id, const json::DateTime& time) const;
    bool UpdateName(std::int32_t id, const std::string& name) const;
    // The world's writing statistics go with it through the schema's cascade.
    bool Delete(std::int32_t id) const;
    // Replaces every occurrence of oldText in every folder path; answers the number of rows changed.
    int RebaseWorldPaths(const std::string& oldText, const std::string& newText) const;

    const std::filesystem::path& DatabasePath() const { return path_; }

private:
    Connection Open() const;

    std::filesystem::path path_;
    ConnectionPool& pool_;
};

}  // namespace orv::storage
