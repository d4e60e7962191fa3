// Places the built-in sample world in the library once, through the same safe extractor as every import.
#include "app/library/GuidebookSeeder.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "app/library/WorldFolders.h"
#include "app/library/WorldRegistration.h"
#include "base/OwnerLock.h"
#include "export/zip/ZipExtractor.h"
#include "export/zip/ZipReader.h"
#include "storage/repositories/AppSettingsRepository.h"

namespace orv::app::library {

namespace fs = std::filesystem;

namespace {

// Unpacks a world from an in-memory ZIP archive into the worlds folder and registers it, unless
// the settings already hold its name. Seed takes that name from the archive's project file,
// extracts into a staging folder and renames it into place. The name is stored last, so it is kept
// only once a folder of that name exists. Standard exceptions on the way end in the log.
constexpr std::string_view kSource = "WorldService";

// Folds only A to Z, so the locale plays no part. The size test must come first, or the
// subtraction after it would wrap around.
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    text = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(text[i]) != lower(suffix[i])) return false;
    }
    return true;
}

}  // namespace

GuidebookSeeder::GuidebookSeeder(std::shared_ptr<storage::WorldRepository> worlds, std::shared_ptr<Config> config,
                                 std::shared_ptr<ILoggingService> log, std::shared_ptr<AppSettingsService> settings)
    : worlds_(std::move(worlds)), config_(std::move(config)), log_(std::move(log)), settings_(std::move(settings)) {}

void GuidebookSeeder::Seed(std::optional<std::span<const std::uint8_t>> archive) const {
    if (!archive) {
        log_->Write(kLogError, kSource, "Guidebook world resource not found in the assembly.");
        return;
    }
    try {
        const auto reader = exporting::zip::ZipReader::OpenMemory(*archive);
        std::optional<std::string> name;
        for (const auto& entry : reader.Entries()) {
            // Only top-level files count, and the first match in archive order gives the name.
            if (entry.name.find('/') != std::string::npos || entry.IsFolder()) continue;
            if (!EndsWithIgnoringCase(entry.name, kProjectExtension)) continue;
            name = entry.name.substr(0, entry.name.size() - kProjectExtension.size());
            break;
        }
        if (!name) {
            log_->Write(kLogError, kSource, "Guidebook world resource has no world file at its top level.");
            return;
        }
        const storage::AppSettingsRepository appSettings(config_->SettingsDatabasePath);
        const auto seeded =
            storage::Complete(appSettings.BeginWork(storage::WorkKind::Read),
                              [&](storage::UnitOfWork& work) { return appSettings.GetSeededGuide(work); });
        // A recorded name stops here even if the user has since deleted the folder, so a removed
        // sample does not come back.
        if (seeded == name) return;

        const fs::path target = fs::path(config_->WorldsFolder) / MakeSafeFileName(*name);
        std::error_code error;
        // symlink_status looks at the entry itself, so a dangling link also counts as taken.
        if (fs::exists(fs::symlink_status(target, error))) {
            log_->Write(kLogInfo, kSource, "Skipped seeding the guidebook world; its folder already exists.");
        } else {
            const fs::path staging =
                fs::path(config_->WorldsFolder) / (std::string(kImportingPrefix) + NewIdentifier());
            // Owned while it fills, so the start-up clean-up of a second process leaves it alone.
            const base::OwnerLock owner = base::OwnerLock::CreateFolder(staging);
            exporting::zip::ExtractAll(reader, staging);
            // Staging sits beside the target, so the world appears there under its final name only
            // when fully extracted.
            fs::rename(staging, target);
            RegisterWorld(*worlds_, *name, target);
        }
        // Also reached when the folder was already there, so the next start ends at the name
        // check.
        settings_->SetSeededGuide(*name);
    } catch (const std::exception& failure) {
        log_->Error(kSource, "Failed to seed the guidebook world", failure);
    }
}

}  // namespace orv::app::library
