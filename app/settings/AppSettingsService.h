// Guarantees a complete settings row: created with the application's defaults on first read, then kept whole.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/ServiceProvider.h"
#include "storage/WorldConnectionManager.h"
#include "storage/repositories/AppSettingsRepository.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/records/AppSettings.h"

namespace orv::app {

class AppSettingsService {
public:
    using Inject = host::ServiceList<storage::AppSettingsRepository, storage::WorldConnectionManager>;

    AppSettingsService(std::shared_ptr<storage::AppSettingsRepository> repository,
                       std::shared_ptr<storage::WorldConnectionManager> worlds);

    // Never none: a missing row is inserted with the defaults, a missing installation id or dialect is filled in.
    wire::AppSettings GetAppSettings() const;
    // Stamps UpdatedOn with the current UTC time; fails (without a message) when the record's row does not exist.
    wire::FunctionResult SaveAppSettings(wire::AppSettings settings) const;
    // The snapshot count and timeout as GetAppSettings would give them, read alone: every scene save asks.
    storage::SnapshotRules GetSnapshotRules() const;
    // State 0 and no size when nothing was saved.
    storage::WindowData GetWindowData() const;
    void SetSeededGuide(const std::optional<std::string>& name) const;

    // The settings of a new installation, before the row has an id.
    static wire::AppSettings MakeDefaults();
    // A random GUID as lower-case 8-4-4-4-12 hexadecimal text.
    static std::string NewInstallationId();

private:
    std::shared_ptr<storage::AppSettingsRepository> repository_;
    std::shared_ptr<storage::WorldConnectionManager> worlds_;
};

}  // namespace orv::app
