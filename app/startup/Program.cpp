// Start-up in the order the rest of the system relies on: paths, builder, run, dispose.
#include "app/startup/Program.h"

#include <filesystem>

#include "app/activity/ActivityService.h"
#include "app/commands/CommandGroups.h"
#include "app/export/ExportService.h"
#include "app/export/WorldExportService.h"
#include "app/files/SaveDialogGrants.h"
#include "app/files/iCloudService.h"
#include "app/images/ImageFolders.h"
#include "app/images/InlineImageSweeper.h"
#include "app/images/InlineImages.h"
#include "app/images/MapIconFiles.h"
#include "app/images/RecordImages.h"
#include "app/images/SceneBreakOrnaments.h"
#include "app/library/LibraryServiceConstruction.h"
#include "app/library/WorldService.h"
#include "app/lookup/LookupService.h"
#include "app/lookup/WordNetService.h"
#include "app/manuscript/BackMatterService.h"
#include "app/maps/LocationMapImages.h"
#include "app/maps/LocationMapService.h"
#include "app/maps/MapExportService.h"
#include "app/maps/MapIconService.h"
#include "app/manuscript/BookService.h"
#include "app/manuscript/ChapterService.h"
#include "app/manuscript/DraftService.h"
#include "app/manuscript/ImportService.h"
#include "app/manuscript/MapService.h"
#include "app/manuscript/PendingManuscriptStore.h"
#include "app/manuscript/SceneService.h"
#include "app/names/FavoriteNameService.h"
#include "app/services/FileLoggingService.h"
#include "app/settings/AppSettingsService.h"
#include "app/spellcheck/SpellCheckService.h"
#include "app/startup/AppCallbacks.h"
#include "app/startup/PathHelper.h"
#include "app/startup/ServiceConstruction.h"
#include "app/search/SearchService.h"
#include "app/startup/UserFolders.h"
#include "app/worlditems/CharacterService.h"
#include "app/worlditems/GlossaryService.h"
#include "app/worlditems/LocationService.h"
#include "app/worlditems/MagicSystemService.h"
#include "app/worlditems/NoteService.h"
#include "app/worlditems/OrganizationService.h"
#include "app/worlditems/TemplateService.h"
#include "app/storylines/StorylineService.h"
#include "app/updates/UpdateService.h"
#include "app/updates/UpdateStaging.h"
#include "app/worlditems/WorldItemService.h"
#include "host/Brask.h"
#include "host/WebviewContent.h"
#include "storage/WorldConnectionManager.h"
#include "storage/repositories/AppSettingsRepository.h"
#include "storage/repositories/BackMatterSectionRepository.h"
#include "storage/repositories/SharedBackMatterSectionRepository.h"
#include "storage/schema/AppDatabase.h"

namespace orv::app {

// Builds one Config, hands it to the host builder together with callbacks, window data, page
// content and services, then runs the host and disposes it. Main drives the sequence; Configure
// calls RegisterServices and only fills the builder, so the folders and the database are not
// touched until the host fires OnStartup. The same Config object is shared by that start-up
// callback and the container, so both work from identical paths. The small static wrappers forward
// to free functions of the same names.
Config Program::ResolveConfig() {
    return app::ResolveConfig();
}

// The app:: qualifier is needed: inside the class the bare name finds this static member first,
// and the call would recurse without end.
void Program::EnsureDirectories(const Config& config) {
    app::EnsureDirectories(config);
}

// Qualified for the same reason as the wrappers above. The database file lies in the data folder,
// so EnsureDirectories has to come first.
void Program::MigrateAppDatabase(const std::string& settingsDatabasePath) {
    storage::MigrateAppDatabase(settingsDatabasePath);
}

// AddSingleton keeps one instance for the application, while AddService makes a new one at each
// resolution, so state that must outlast one resolution belongs in a singleton. Types whose
// constructors take a path are made by the ConstructService specializations in
// ServiceConstruction.h; these must be visible before the calls below instantiate the general
// template.
void Program::RegisterServices(host::BraskBuilder& builder, std::shared_ptr<Config> config) {
    // Singletons.
    builder.AddSingleton<Config>(std::move(config));
    // Registered under the interface, so consumers ask for ILoggingService. The log path comes
    // from Config, which therefore has to be registered as well.
    builder.AddSingleton<ILoggingService, FileLoggingService>();
    // Repositories are made anew each time, so whatever they need to share has to sit in a
    // singleton such as this one.
    builder.AddSingleton<storage::WorldConnectionManager>();
    builder.AddSingleton<InlineImageSweeper>();
    builder.AddSingleton<SaveDialogGrants>();
    builder.AddSingleton<UpdateService>();
    // Repositories, made anew at each resolution.
    builder.AddService<storage::ActivityRepository>();
    // Every instance gets SettingsDatabasePath from the one Config, so separate copies still work
    // on the same database file.
    builder.AddService<storage::AppSettingsRepository>();
    builder.AddService<storage::BackMatterSectionRepository>();
    builder.AddService<storage::SharedBackMatterSectionRepository>();
    builder.AddService<storage::BookRepository>();
    builder.AddService<storage::ChapterRepository>();
    builder.AddService<storage::DraftRepository>();
    builder.AddService<storage::FavoriteNameRepository>();
    builder.AddService<storage::IconRepository>();
    builder.AddService<storage::LocationMapRepository>();
    builder.AddService<storage::MapMarkerRepository>();
    builder.AddService<storage::MapRepository>();
    builder.AddService<storage::SceneRepository>();
    builder.AddService<storage::TitlePageRepository>();
    builder.AddService<storage::WorldRepository>();
    // Services, made anew at each resolution.
    builder.AddService<ActivityService>();
    builder.AddService<AppSettingsService>();
    builder.AddService<BackMatterService>();
    builder.AddService<BookService>();
    builder.AddService<ChapterService>();
    builder.AddService<DraftService>();
    builder.AddService<FavoriteNameService>();
    builder.AddService<ImageFolders>();
    builder.AddService<InlineImages>();
    builder.AddService<MapIconFiles>();
    builder.AddService<RecordImages>();
    builder.AddService<SceneBreakOrnaments>();
    builder.AddService<MapService>();
    builder.AddService<PathHelper>();
    builder.AddService<SceneService>();
    builder.AddService<storage::WorldItemStore>();
    builder.AddService<WorldItemService>();
    // World items: templates, notes, the four kinds with forms, glossary.
    builder.AddService<storage::TemplateRepository>();
    builder.AddService<TemplateService>();
    builder.AddService<storage::NoteRepository>();
    builder.AddService<NoteService>();
    builder.AddService<storage::CharacterRepository>();
    builder.AddService<storage::MagicSystemRepository>();
    builder.AddService<storage::LocationRepository>();
    builder.AddService<storage::OrganizationRepository>();
    builder.AddService<CharacterService>();
    builder.AddService<MagicSystemService>();
    builder.AddService<LocationService>();
    builder.AddService<OrganizationService>();
    builder.AddService<storage::GlossaryRepository>();
    builder.AddService<GlossaryService>();
    // Location maps: their image files, markers and regions, built-in icons, and the renderer's face.
    builder.AddService<LocationMapImages>();
    builder.AddService<LocationMapService>();
    builder.AddService<MapIconService>();
    builder.AddService<MapExportService>();
    builder.AddService<WorldService>();
    // Spell check: the session with the one checker lives as long as the host.
    builder.AddSingleton<SpellCheckSession>();
    // The global dictionary and the rule repository are built with the settings database path,
    // through their specializations in ServiceConstruction.h.
    builder.AddService<storage::GlobalDictionaryRepository>();
    builder.AddService<storage::SpellCheckRepository>();
    builder.AddService<storage::SpellCheckRuleRepository>();
    builder.AddService<storage::WorldDictionaryRepository>();
    builder.AddService<SpellCheckService>();
    // Book exports: one session (one export at a time) and one exporter factory for the application.
    builder.AddSingleton<ExportSession>();
    builder.AddSingleton<ExporterFactory>();
    // A new ExportService may serve each request, so the limit of one export at a time can hold
    // only through the ExportSession singleton.
    builder.AddService<ExportService>();
    // Manuscript import: one pending manuscript for the application, kept between the parse and the commit.
    builder.AddSingleton<PendingManuscriptStore>();
    // The parse and the commit may reach different ImportService instances; the pending manuscript
    // survives between them because its store is a singleton.
    builder.AddService<ImportService>();
    // The storyline board: its four stores and its service.
    builder.AddService<storage::StorylineRepository>();
    builder.AddService<storage::PlotRepository>();
    builder.AddService<storage::PlotEventRepository>();
    builder.AddService<storage::PlotEventConnectionRepository>();
    builder.AddService<StorylineService>();
    // The world-building exports read through the item and storyline services.
    builder.AddService<WorldExportService>();
    // The search: a new store with its own read buffer for every search.
    builder.AddService<storage::SearchRepository>();
    builder.AddService<SearchService>();
    builder.AddService<iCloudService>();
    // Word lookup: one lexical database connection for the application.
    builder.AddSingleton<WordNetService>();
    // LookupService can be made freely, since the costly part, the lexical database connection,
    // stays with the singleton above.
    builder.AddService<LookupService>();
}

// Only records settings; no callback runs here. The config must not be null, because the start-up
// callback dereferences it without a check.
void Program::Configure(host::BraskBuilder& builder, std::shared_ptr<Config> config) {
    // The id is what a second launch is matched by, so a build with a different AppId would not
    // count as the same application.
    builder.UseSingleInstance(AppId);

    // The lambda holds its own shared_ptr copy, which keeps Config alive until start-up and leaves
    // it intact when the parameter is moved away further down.
    builder.OnStartup = [config] { OnAppStartup(*config); };
    // These handlers capture nothing: the host passes in whatever each one needs when it calls
    // them.
    builder.OnReady = OnAppReady;
    builder.OnBeforeClose = OnAppBeforeClose;
    builder.OnWindowChanged = OnAppWindowChanged;
    builder.OnCommandError = OnAppCommandError;
    builder.OnUnhandledException = OnAppUnhandledException;

    builder.Title = WindowTitle;
    // The size used until OnAppReady restores a saved one, so it is what a first run shows.
    builder.Width = 1280;
    builder.Height = 800;
    builder.MinWidth = 800;
    builder.MinHeight = 600;

    // Based on the executable's folder and not the working directory, so the page is found
    // wherever the program is launched from: /opt/orrinvale/app gives /opt/orrinvale/wwwroot.
    const std::filesystem::path root = std::filesystem::absolute(ExecutableFolder() / "wwwroot");
    builder.Content = std::make_shared<host::FolderContent>(root.string(), "brask.localhost", "index.html");

    // The last use of config in this method; after the move the parameter is empty, so code that
    // needs it belongs above this line.
    RegisterServices(builder, std::move(config));
    AddCommandGroups(builder);
}

// An exception thrown before Build has finished goes straight to the caller, as there is no host
// to dispose yet. Later ones pass through the handler below.
int Program::Main(std::span<const std::string> args, host::HostPlatform& platform) {
    // Turning off the system spell checker concerns macOS only.
    auto config = std::make_shared<Config>(ResolveConfig());
    // Runs before the builder exists, and so before any service is made or the settings database
    // is migrated.
    RunUpdateStartHook(config->UpdateInstallRoot, args);
    host::BraskBuilder builder;
    // Passed by copy, and it must precede Build, which turns the recorded settings into the host.
    Configure(builder, config);
    std::shared_ptr<host::Brask> app = builder.Build();
    try {
        app->Run(platform);
    } catch (...) {
        // C++ has no finally, so disposal is written on both the failing and the normal path; a
        // change to one is needed in the other. The bare throw passes on the original exception
        // with its type unchanged.
        app->Dispose();
        throw;
    }
    app->Dispose();
    return 0;
}

}  // namespace orv::app
