// The library index of worlds: the table `world` of the application database.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "json/DateTime.h"
#include "storage/ConnectionPool.h"
#include "storage/UnitOfWork.h"
#include "wire/records/World.h"

namespace orv::storage {

// Names, paths and duplicates are the library service's concern; database errors propagate as exceptions.
class WorldRepository {
public:
    explicit WorldRepository(std::filesystem::path settingsDatabasePath,
                             ConnectionPool& pool = ConnectionPool::Shared());

    // A unit on the application database, for this store's calls of one command.
    UnitOfWork BeginWork(WorkKind kind) const;

    // Ordered by name, ignoring case; IsMissing is always false here.
    std::vector<wire::World> GetAll(UnitOfWork& work) const;
    std::optional<wire::World> GetById(UnitOfWork& work, std::int32_t id) const;
    // Exact text comparison: no case folding, no trailing-separator tolerance.
    std::optional<wire::World> GetByFolderPath(UnitOfWork& work, const std::string& folderPath) const;
    // Answers the record with its new id; a second row with the same folder fails on the unique constraint.
    wire::World Insert(UnitOfWork& work, wire::World world) const;
    bool UpdateLastOpenedOn(UnitOfWork& work, std::int32_t id, const json::DateTime& time) const;
    bool UpdateName(UnitOfWork& work, std::int32_t id, const std::string& name) const;
    // The world's writing statistics go with it through the schema's cascade.
    bool Delete(UnitOfWork& work, std::int32_t id) const;
    // Replaces every occurrence of oldText in every folder path; answers the number of rows changed.
    int RebaseWorldPaths(UnitOfWork& work, const std::string& oldText, const std::string& newText) const;

    const std::filesystem::path& DatabasePath() const { return path_; }

private:
    std::filesystem::path path_;
    ConnectionPool& pool_;
};

}  // namespace orv::storage
