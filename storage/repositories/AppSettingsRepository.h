// Reads and writes the single row of user settings in the application database.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "storage/ConnectionPool.h"
#include "storage/UnitOfWork.h"
#include "wire/records/AppSettings.h"

namespace orv::storage {

// The saved main-window size and state. State: 0 normal, 1 minimized, 2 maximized, 3 fullscreen.
struct WindowData {
    std::optional<std::int32_t> Width;
    std::optional<std::int32_t> Height;
    std::int32_t State = 0;
    bool operator==(const WindowData&) const = default;
};

// The two settings every scene save reads, without the rest of the row.
struct SnapshotRules {
    std::int32_t Count = 0;
    std::int32_t TimeoutMinutes = 0;
    bool operator==(const SnapshotRules&) const = default;
};

// "The row" is always the one with the lowest id, so a stray second row can never shadow the real one.
class AppSettingsRepository {
public:
    explicit AppSettingsRepository(std::filesystem::path settingsDatabasePath,
                                   ConnectionPool& pool = ConnectionPool::Shared());

    // A unit on the application database, for this store's calls of one command.
    UnitOfWork BeginWork(WorkKind kind) const;

    std::optional<wire::AppSettings> Get(UnitOfWork& work) const;
    // Inserts every member except the id and updated_on; answers the record with its new id.
    wire::AppSettings Insert(UnitOfWork& work, wire::AppSettings settings) const;
    // Reads the row, inserting the given defaults first when the table is empty; in a write unit two first readers
    // at once create one row, not two.
    wire::AppSettings GetOrInsert(UnitOfWork& work, const wire::AppSettings& defaults) const;
    // Updates the row of settings.Id: every member except the id and the installation id. False when no row changed.
    bool Save(UnitOfWork& work, const wire::AppSettings& settings) const;

    std::optional<WindowData> GetWindowData(UnitOfWork& work) const;
    std::optional<SnapshotRules> GetSnapshotRules(UnitOfWork& work) const;
    // The same rules in a unit of their own, or from memory while no connection of this process has written the
    // settings table since they were read (every scene save asks). Another process writing the file is not seen:
    // the application runs as one instance. None while there is no row.
    std::optional<SnapshotRules> ReadSnapshotRules() const;
    bool SaveWindowData(UnitOfWork& work, std::int32_t width, std::int32_t height, std::int32_t state) const;
    bool SaveWindowState(UnitOfWork& work, std::int32_t state) const;
    bool UpdateInstallationId(UnitOfWork& work, std::int32_t id, const std::string& installationId) const;
    bool UpdateSpellcheckDialect(UnitOfWork& work, std::int32_t id, const std::string& dialect) const;
    std::optional<std::string> GetSeededGuide(UnitOfWork& work) const;
    bool UpdateSeededGuide(UnitOfWork& work, std::int32_t id, const std::optional<std::string>& name) const;

    // A stored state outside 0..3 reads as normal.
    static std::int32_t MapWindowState(std::int64_t stored);

private:
    std::filesystem::path path_;
    ConnectionPool& pool_;
};

}  // namespace orv::storage
