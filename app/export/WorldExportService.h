// The world-building DOCX exports: one item or a whole collection, each to a file picked in a save dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/export/ExporterFactory.h"
#include "app/settings/AppSettingsService.h"
#include "app/storylines/StorylineService.h"
#include "app/worlditems/CharacterService.h"
#include "app/worlditems/LocationService.h"
#include "app/worlditems/MagicSystemService.h"
#include "app/worlditems/NoteService.h"
#include "app/worlditems/OrganizationService.h"
#include "host/IDialogService.h"
#include "host/ServiceProvider.h"
#include "storage/repositories/GlossaryRepository.h"
#include "wire/contracts/FunctionResult.h"

namespace orv::app {

inline constexpr std::string_view kExportCancelledMessage = "Export cancelled.";

// Runs on the window thread and takes no export-session lock: a failure while rendering or writing propagates
// to the bridge as an error reply, while a missing or unnamed item and a cancelled dialog answer "Export cancelled.".
class WorldExportService {
public:
    using Inject = host::ServiceList<storage::GlossaryRepository, CharacterService, MagicSystemService, LocationService,
                                     OrganizationService, NoteService, StorylineService, AppSettingsService,
                                     host::IDialogService, ExporterFactory>;

    WorldExportService(std::shared_ptr<storage::GlossaryRepository> glossary,
                       std::shared_ptr<CharacterService> characters, std::shared_ptr<MagicSystemService> systems,
                       std::shared_ptr<LocationService> locations, std::shared_ptr<OrganizationService> organizations,
                       std::shared_ptr<NoteService> notes, std::shared_ptr<StorylineService> storylines,
                       std::shared_ptr<AppSettingsService> settings, std::shared_ptr<host::IDialogService> dialogs,
                       std::shared_ptr<ExporterFactory> factory);

    wire::FunctionResult ExportCharacter(std::int32_t id) const;
    wire::FunctionResult ExportAllCharacters() const;
    wire::FunctionResult ExportMagicSystem(std::int32_t id) const;
    wire::FunctionResult ExportAllMagicSystems() const;
    wire::FunctionResult ExportLocation(std::int32_t id) const;
    wire::FunctionResult ExportAllLocations() const;
    wire::FunctionResult ExportOrganization(std::int32_t id) const;
    wire::FunctionResult ExportAllOrganizations() const;
    wire::FunctionResult ExportGlossaryEntry(std::int32_t id) const;
    wire::FunctionResult ExportAllGlossaryEntries() const;
    wire::FunctionResult ExportNote(std::int32_t id) const;
    wire::FunctionResult ExportAllNotes() const;
    wire::FunctionResult ExportPlot(std::int32_t id) const;

    // The chosen path, or null when the dialog was cancelled.
    std::optional<std::string> OpenDocxSaveDialog(const std::string& suggestedName) const;
    // ".docx" is added when the path has no extension; the file is replaced whole.
    static void WriteDocx(const std::string& path, const std::vector<std::uint8_t>& bytes);

private:
    template <class Service>
    wire::FunctionResult ExportDynamicFormEntity(const Service& items, std::int32_t id) const;
    template <class Service>
    wire::FunctionResult ExportAllDynamicFormEntities(const Service& items, std::string_view title) const;
    // Every item read in full (pictures as data URIs); missing and unnamed ones dropped.
    template <class Service>
    static auto ReadAllNamed(const Service& items);

    std::shared_ptr<storage::GlossaryRepository> glossary_;
    std::shared_ptr<CharacterService> characters_;
    std::shared_ptr<MagicSystemService> systems_;
    std::shared_ptr<LocationService> locations_;
    std::shared_ptr<OrganizationService> organizations_;
    std::shared_ptr<NoteService> notes_;
    std::shared_ptr<StorylineService> storylines_;
    std::shared_ptr<AppSettingsService> settings_;
    std::shared_ptr<host::IDialogService> dialogs_;
    std::shared_ptr<ExporterFactory> factory_;
};

}  // namespace orv::app
