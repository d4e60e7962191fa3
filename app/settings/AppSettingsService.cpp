// The settings service: first-read defaults, installation id, dialect from the user's language, window data.
#include "app/settings/AppSettingsService.h"

#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <random>

#include "app/services/SpellCheckDialects.h"
#include "app/startup/PathHelper.h"
#include "json/DateTime.h"

namespace orv::app {

namespace {

// Keeps the application's settings row complete and serves it whole or in parts. GetAppSettings is
// the centre: it creates the row or fills its gaps, and the window data and seeded guide go
// through it first so that a row exists. Repository work runs in units begun for reading or
// writing, each finished before the next starts. The folder of the last export is kept apart from
// the row, in a note in the data folder.
bool IsEmpty(const std::optional<std::string>& text) {
    return !text || text->empty();
}

// Beside the application database in the data folder, as the note of the last backup's folder is.
std::optional<base::FolderNote> ExportFolderNote(const Config* config) {
    if (!config || config->DataFolder.empty()) return std::nullopt;
    return base::FolderNote(std::filesystem::path(config->DataFolder) / "last-export-folder");
}

}  // namespace

// The configuration is needed only to build the note here; a null one, or one with an empty data
// folder, leaves the note unset and both export methods without effect.
AppSettingsService::AppSettingsService(std::shared_ptr<storage::AppSettingsRepository> repository,
                                       std::shared_ptr<storage::WorldConnectionManager> worlds,
                                       std::shared_ptr<Config> config)
    : repository_(std::move(repository)),
      worlds_(std::move(worlds)),
      exportFolderNote_(ExportFolderNote(config.get())) {}

void AppSettingsService::NoteExportDestination(const std::filesystem::path& destination) const {
    if (!exportFolderNote_) return;
    try {
        exportFolderNote_->RememberFolderOf(destination);
    } catch (const std::exception&) {
        // Without the note a killed export's leftovers in that folder wait for the user; the export is unharmed.
    }
}

void AppSettingsService::RemoveAbandonedTemporariesOfLastExport() const {
    if (exportFolderNote_) exportFolderNote_->RemoveAbandonedTemporaries();
}

// The generator is per thread, so concurrent callers need no lock, and it is seeded once on a
// thread's first call.
std::string AppSettingsService::NewInstallationId() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        std::uint64_t word = generator();
        // Takes the word apart from its lowest byte up; two words fill the 16 bytes.
        for (std::size_t j = 0; j < 8; ++j) bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    // Version 4 (random), RFC 4122 variant.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    // Keeps the low six bits and sets the top two to 10: 0xFF becomes 0xBF. The fourth group of
    // the text therefore starts with 8, 9, a or b, as the third starts with 4.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 split the text into 4, 2, 2, 2 and 6 bytes, two
        // digits each.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

// Fills in the installation id and the dialect as well, so a freshly inserted row already passes
// the completeness test of GetAppSettings.
wire::AppSettings AppSettingsService::MakeDefaults() {
    wire::AppSettings settings;
    settings.InstallationId = NewInstallationId();
    settings.Theme = "system";
    settings.DefaultExportPath = PathHelper::GetDefaultExportPath();
    settings.SnapshotCount = 10;
    settings.SnapshotTimeoutMinutes = 5;
    settings.AutoUpdate = true;
    settings.UIScale = 1.0;
    settings.AutoIndent = true;
    settings.FontFamily = "Georgia, 'Noto Serif', 'Liberation Serif', 'Times New Roman', serif";
    settings.LineHeight = 1.6;
    settings.Zoom = 1.0;
    settings.RememberCursorPosition = true;
    settings.ShowWordCount = true;
    settings.SpellcheckDialect = SpellCheckDialects::ForCulture(SpellCheckDialects::CurrentCultureName());
    settings.WritingTimeGoalSeconds = 1800;
    settings.WordsPerDayGoal = 500;
    settings.NetWordsPerDayGoal = 300;
    return settings;
}

wire::AppSettings AppSettingsService::GetAppSettings() const {
    // The common case only reads; a row that needs its installation id or dialect filled in is read again and
    // completed in one write unit.
    {
        // Sits in its own block so that the read unit is finished and gone before the write unit
        // begins.
        auto work = repository_->BeginWork(storage::WorkKind::Read);
        std::optional<wire::AppSettings> existing = repository_->Get(work);
        work.Commit();
        if (existing && !IsEmpty(existing->InstallationId) && !IsEmpty(existing->SpellcheckDialect)) return *existing;
    }
    auto work = repository_->BeginWork(storage::WorkKind::Write);
    // Another caller may have created or completed the row since the first read, so the decision
    // is made afresh inside the write unit.
    std::optional<wire::AppSettings> existing = repository_->Get(work);
    wire::AppSettings settings;
    if (existing) {
        settings = std::move(*existing);
        if (IsEmpty(settings.InstallationId)) {
            settings.InstallationId = NewInstallationId();
            repository_->UpdateInstallationId(work, settings.Id, *settings.InstallationId);
        }
    } else {
        // Continues with the row the repository returns, not with the local defaults, because the
        // updates below need its Id.
        settings = repository_->GetOrInsert(work, MakeDefaults());
    }
    // Checked for both branches, whether the row was found or has just come back from the insert.
    if (IsEmpty(settings.SpellcheckDialect)) {
        settings.SpellcheckDialect = SpellCheckDialects::ForCulture(SpellCheckDialects::CurrentCultureName());
        repository_->UpdateSpellcheckDialect(work, settings.Id, *settings.SpellcheckDialect);
    }
    // One commit at the end covers the insert or both fill-ins together.
    work.Commit();
    return settings;
}

// The record is taken by value, so the new time stamp goes into the saved copy and the caller's
// own record keeps its old one.
wire::FunctionResult AppSettingsService::SaveAppSettings(wire::AppSettings settings) const {
    settings.UpdatedOn = json::DateTime::UtcNow();
    wire::FunctionResult result;
    result.Success = storage::Complete(repository_->BeginWork(storage::WorkKind::Write),
                                       [&](storage::UnitOfWork& work) { return repository_->Save(work, settings); });
    return result;
}

storage::SnapshotRules AppSettingsService::GetSnapshotRules() const {
    // Answers from the narrow read when it can, without loading the whole record.
    if (const auto rules = repository_->ReadSnapshotRules()) return *rules;
    // No row yet: the whole read creates it with the defaults.
    const wire::AppSettings settings = GetAppSettings();
    return storage::SnapshotRules{settings.SnapshotCount, settings.SnapshotTimeoutMinutes};
}

storage::WindowData AppSettingsService::GetWindowData() const {
    // Called for its effect alone: it makes sure the row exists before the window data is read
    // from it.
    GetAppSettings();
    return storage::Complete(repository_->BeginWork(storage::WorkKind::Read),
                             [&](storage::UnitOfWork& work) { return repository_->GetWindowData(work); })
        .value_or(storage::WindowData{});
}

void AppSettingsService::SetSeededGuide(const std::optional<std::string>& name) const {
    // The update needs the row's id, and this call creates the row if there is none. Its own units
    // are finished before the write unit below begins.
    const std::int32_t id = GetAppSettings().Id;
    storage::Complete(repository_->BeginWork(storage::WorkKind::Write),
                      [&](storage::UnitOfWork& work) { repository_->UpdateSeededGuide(work, id, name); });
}

}  // namespace orv::app
