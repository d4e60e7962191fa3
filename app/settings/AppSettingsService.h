// Guarantees a complete settings row: created with the application's defaults on first read, then kept whole.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/startup/Config.h"
#include "base/FolderNote.h"
#include "host/ServiceProvider.h"
#include "storage/WorldConnectionManager.h"
#include "storage/repositories/AppSettingsRepository.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/records/AppSettings.h"

namespace orv::app {

class AppSettingsService {
public:
    using Inject = host::ServiceList<storage::AppSettingsRepository, storage::WorldConnectionManager, Config>;

    // Without a configuration (tests of the settings alone) no export folder is noted.
    AppSettingsService(std::shared_ptr<storage::AppSettingsRepository> repository,
                       std::shared_ptr<storage::WorldConnectionManager> worlds,
                       std::shared_ptr<Config> config = nullptr);

    // Never none: a missing row is inserted with the defaults, a missing installation id or dialect is filled in.
    wire::AppSettings GetAppSettings() const;
    // Stamps UpdatedOn with the current UTC time; fails (without a message) when the record's row does not exist.
    wire::FunctionResult SaveAppSettings(wire::AppSettings settings) const;
    // The snapshot count and timeout as GetAppSettings would give them, read alone: every scene save asks.
    storage::SnapshotRules GetSnapshotRules() const;
    // State 0 and no size when nothing was saved.
    storage::WindowData GetWindowData() const;
    void SetSeededGuide(const std::optional<std::string>& name) const;
    // Notes the folder an export is about to write its file into, so that start-up finds what a killed export left
    // there. Never throws: only that clean-up needs the note, and the export goes on without it.
    void NoteExportDestination(const std::filesystem::path& destination) const;
    // Removes from the folder of the last export what exports killed there left, unless a live export still
    // writes it.
    void RemoveAbandonedTemporariesOfLastExport() const;

    // The settings of a new installation, before the row has an id.
    static wire::AppSettings MakeDefaults();
    // A random GUID as lower-case 8-4-4-4-12 hexadecimal text.
    static std::string NewInstallationId();

private:
    std::shared_ptr<storage::AppSettingsRepository> repository_;
    std::shared_ptr<storage::WorldConnectionManager> worlds_;
    // The settings row has no place for it, and a new column would change what GetAppSettings answers.
    std::optional<base::FolderNote> exportFolderNote_;
};

}  // namespace orv::app
