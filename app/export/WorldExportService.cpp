// The world-building exports: read the items through their services (pictures as data URIs), ask where to save,
// render with the shared form writer and replace the file whole.
#include "app/export/WorldExportService.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "base/AtomicFile.h"
#include "base/Utf8.h"
#include "export/delta/QuillDeltaJson.h"
#include "export/world/DynamicFormExporterDocX.h"
#include "export/world/GlossaryExporterDocX.h"
#include "export/world/WorldText.h"
#include "export/world/WorldTreeExporters.h"
#include "storage/repositories/GlossaryRepository.h"

namespace orv::app {

namespace {

using exporting::world::IsBlank;

// Saves world-building records as DOCX files, one record or a whole kind at a time. Each export
// reads its data first, then opens the save dialog, and renders only once a path has come back, so
// a dismissed dialog costs no rendering and leaves the disk alone. A missing record, a blank name
// and a dismissed dialog all give the same cancelled result. Kinds made of a name and fields go
// through shared templates, while glossary, notes and plots have their own reading steps and
// exporters. Nothing is caught here, so an exception from reading, rendering or writing reaches
// the caller.
wire::FunctionResult Cancelled() {
    return wire::MakeFunctionResult(false, std::string(kExportCancelledMessage));
}

wire::FunctionResult Completed() {
    return wire::MakeFunctionResult(true, std::string("Export completed successfully."));
}

}  // namespace

WorldExportService::WorldExportService(
    std::shared_ptr<storage::GlossaryRepository> glossary, std::shared_ptr<CharacterService> characters,
    std::shared_ptr<MagicSystemService> systems, std::shared_ptr<LocationService> locations,
    std::shared_ptr<OrganizationService> organizations, std::shared_ptr<NoteService> notes,
    std::shared_ptr<StorylineService> storylines, std::shared_ptr<AppSettingsService> settings,
    std::shared_ptr<host::IDialogService> dialogs, std::shared_ptr<ExporterFactory> factory)
    : glossary_(std::move(glossary)),
      characters_(std::move(characters)),
      systems_(std::move(systems)),
      locations_(std::move(locations)),
      organizations_(std::move(organizations)),
      notes_(std::move(notes)),
      storylines_(std::move(storylines)),
      settings_(std::move(settings)),
      dialogs_(std::move(dialogs)),
      factory_(std::move(factory)) {}

// Returns no value both when the dialog gives no path and when it gives an empty one, so callers
// need a single test. Without a stored default export path the dialog is handed an empty folder.
std::optional<std::string> WorldExportService::OpenDocxSaveDialog(const std::string& suggestedName) const {
    const std::string folder = settings_->GetAppSettings().DefaultExportPath.value_or(std::string());
    auto path = dialogs_->OpenSaveDialog(std::string("docx"), folder, suggestedName);
    if (!path || path->empty()) return std::nullopt;
    // Every world export writes where its dialog answered, with or without the extension WriteDocx adds.
    settings_->NoteExportDestination(*path);
    return path;
}

// An extension the user typed is kept, whatever it is: "Notes" is written as "Notes.docx", but
// "Notes.txt" stays "Notes.txt". The content is DOCX in both cases.
void WorldExportService::WriteDocx(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string extension = std::filesystem::path(path).extension().string();
    const bool hasExtension = !base::utf8::IsBlank(extension) && extension != ".";
    base::WriteFileAtomically(hasExtension ? path : path + ".docx", bytes);
}

// Works for a service whose Get(id) gives an optional-like record with Name and Fields. The
// blank-name test has to stay ahead of the dialog, since *item->Name is dereferenced to build the
// suggested file name.
template <class Service>
wire::FunctionResult WorldExportService::ExportDynamicFormEntity(const Service& items, std::int32_t id) const {
    const auto item = items.Get(id);
    if (!item || IsBlank(item->Name)) return Cancelled();
    const auto path = OpenDocxSaveDialog(*item->Name + ".docx");
    if (!path) return Cancelled();
    WriteDocx(*path, factory_->GetDynamicFormExporter().ExportToDocx(item->Name, item->Fields));
    return Completed();
}

// Lists the summaries, then loads each full record by its id, because the exporters need more than
// the summary. Records that can't be loaded or have a blank name are left out: three summaries
// with one blank name give a list of two. The return type is deduced, so this definition must stay
// above the functions that call it.
template <class Service>
auto WorldExportService::ReadAllNamed(const Service& items) {
    using Record = typename Service::Record;
    // std::in_place makes the list present but empty; push_back through -> and the callers' *all
    // both need it present, even when no record qualifies.
    json::List<Record> all(std::in_place);
    for (const auto& summary : items.GetList()) {
        auto item = items.Get(summary.Id);
        if (item && !IsBlank(item->Name)) all->push_back(std::move(item));
    }
    return all;
}

// Reduces each record to its name and fields for the form writer. An empty kind is not a
// cancellation: the dialog still opens, and a confirmed path gets a document made from the title
// and no entries.
template <class Service>
wire::FunctionResult WorldExportService::ExportAllDynamicFormEntities(const Service& items,
                                                                      std::string_view title) const {
    std::vector<std::optional<exporting::world::DynamicFormEntry>> entries;
    const auto all = ReadAllNamed(items);
    for (const auto& item : *all) {
        entries.push_back(exporting::world::DynamicFormEntry{item->Name, item->Fields});
    }
    const auto path = OpenDocxSaveDialog(std::string(title) + ".docx");
    if (!path) return Cancelled();
    WriteDocx(*path, factory_->GetDynamicFormExporter().ExportAllToDocx(title, std::move(entries)));
    return Completed();
}

wire::FunctionResult WorldExportService::ExportCharacter(std::int32_t id) const {
    return ExportDynamicFormEntity(*characters_, id);
}

wire::FunctionResult WorldExportService::ExportAllCharacters() const {
    return ExportAllDynamicFormEntities(*characters_, "Characters");
}

wire::FunctionResult WorldExportService::ExportMagicSystem(std::int32_t id) const {
    return ExportDynamicFormEntity(*systems_, id);
}

wire::FunctionResult WorldExportService::ExportAllMagicSystems() const {
    return ExportAllDynamicFormEntities(*systems_, "Magic Systems");
}

// Reads from the repository directly, so it has to open its own unit of work. The inner block ends
// that work before the dialog opens; otherwise it would stay open for as long as the user takes to
// answer.
wire::FunctionResult WorldExportService::ExportGlossaryEntry(std::int32_t id) const {
    std::optional<wire::GlossaryEntry> entry;
    {
        auto work = glossary_->BeginWork(storage::WorkKind::Read);
        entry = glossary_->GetById(work, id);
        work.Commit();
    }
    if (!entry || IsBlank(entry->Word)) return Cancelled();
    const auto path = OpenDocxSaveDialog(*entry->Word + ".docx");
    if (!path) return Cancelled();
    WriteDocx(*path, exporting::world::GlossaryExporterDocX().ExportToDocx(entry));
    return Completed();
}

// Unlike the kinds read through ReadAllNamed, entries are not filtered by name here: whatever
// GetAll returns is handed to the exporter, in the same order.
wire::FunctionResult WorldExportService::ExportAllGlossaryEntries() const {
    wire::List<wire::GlossaryEntry> entries;
    {
        auto work = glossary_->BeginWork(storage::WorkKind::Read);
        // Makes the list present before the loop, so an empty glossary reaches the exporter as an
        // empty list and not as an absent one.
        entries.emplace();
        for (auto& entry : glossary_->GetAll(work)) entries->push_back(std::move(entry));
        work.Commit();
    }
    const auto path = OpenDocxSaveDialog("Glossary.docx");
    if (!path) return Cancelled();
    WriteDocx(*path, exporting::world::GlossaryExporterDocX().ExportAllToDocx(entries));
    return Completed();
}

// A single location is written by the general form writer, as a character is; only the export of
// all locations uses the location exporter.
wire::FunctionResult WorldExportService::ExportLocation(std::int32_t id) const {
    return ExportDynamicFormEntity(*locations_, id);
}

wire::FunctionResult WorldExportService::ExportAllLocations() const {
    const auto all = ReadAllNamed(*locations_);
    const auto path = OpenDocxSaveDialog("Locations.docx");
    if (!path) return Cancelled();
    // This exporter takes the full records, not the name and fields pairs built in
    // ExportAllDynamicFormEntities, which is why the steps are spelled out here.
    WriteDocx(*path, factory_->GetLocationExporter().ExportAllToDocx(all));
    return Completed();
}

wire::FunctionResult WorldExportService::ExportOrganization(std::int32_t id) const {
    return ExportDynamicFormEntity(*organizations_, id);
}

wire::FunctionResult WorldExportService::ExportAllOrganizations() const {
    const auto all = ReadAllNamed(*organizations_);
    const auto path = OpenDocxSaveDialog("Organizations.docx");
    if (!path) return Cancelled();
    // As with locations, the full records go to a dedicated exporter, which the factory creates
    // around the same form writer.
    WriteDocx(*path, factory_->GetOrganizationExporter().ExportAllToDocx(all));
    return Completed();
}

wire::FunctionResult WorldExportService::ExportNote(std::int32_t id) const {
    const auto note = notes_->GetNote(id);
    if (!note || IsBlank(note->Name)) return Cancelled();
    const auto path = OpenDocxSaveDialog(*note->Name + ".docx");
    if (!path) return Cancelled();
    // Starts as a delta with no operations, which stands when the note has no content, when its
    // content is empty and when Parse returns no value. The note is then still exported, without
    // text.
    exporting::delta::QuillDelta content{std::vector<exporting::delta::QuillOp>{}};
    if (note->Content && !note->Content->empty()) {
        content = exporting::delta::QuillDeltaJson::Parse(*note->Content).value_or(content);
    }
    WriteDocx(*path, exporting::world::NoteExporter().ExportToDocx(content));
    return Completed();
}

// Repeats the loop of ReadAllNamed because the note service names its calls GetNoteSummaries and
// GetNote, while the template expects GetList and Get. The rule is the same: notes that are gone
// or have a blank name are skipped.
wire::FunctionResult WorldExportService::ExportAllNotes() const {
    json::List<wire::Note> all(std::in_place);
    for (const auto& summary : notes_->GetNoteSummaries()) {
        auto note = notes_->GetNote(summary.Id);
        if (note && !IsBlank(note->Name)) all->push_back(std::move(note));
    }
    const auto path = OpenDocxSaveDialog("Notes.docx");
    if (!path) return Cancelled();
    WriteDocx(*path, exporting::world::NoteExporter().ExportAllToDocx(all));
    return Completed();
}

// The events are loaded only after the plot has passed the name test, and before the dialog. A
// plot without events still exports, with a list that is present but empty.
wire::FunctionResult WorldExportService::ExportPlot(std::int32_t id) const {
    const auto plot = storylines_->GetPlot(id);
    if (!plot || IsBlank(plot->Name)) return Cancelled();
    json::List<wire::PlotEvent> events(std::in_place);
    for (auto& event : storylines_->GetPlotEvents(id)) events->push_back(std::move(event));
    const auto path = OpenDocxSaveDialog(*plot->Name + ".docx");
    if (!path) return Cancelled();
    WriteDocx(*path, exporting::world::PlotExporterDocX().ExportToDocx(plot, events));
    return Completed();
}

}  // namespace orv::app
