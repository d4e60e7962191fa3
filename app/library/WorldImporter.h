// Imports of a world into the library, from a backup archive or from a project database in a folder of its own.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/services/FileLoggingService.h"
#include "app/startup/Config.h"
#include "base/OwnerLock.h"
#include "storage/repositories/WorldRepository.h"
#include "wire/contracts/ImportResult.h"
#include "wire/records/World.h"

namespace orv::app::library {

// Points inside an import where a test stops the work as a crash or another process would.
struct ImportTestHooks {
    // The staging folder holds the whole copy; it is not yet checked or renamed.
    std::function<void(const std::filesystem::path& staging)> Copied;
    // A replacement has moved the library world aside and not yet put the copy in its place.
    std::function<void()> BetweenRenames;
};

class WorldImporter {
public:
    // closeWorld closes the open world with every step of a close, before a replacement moves its folder aside.
    WorldImporter(std::shared_ptr<storage::WorldRepository> worlds, std::shared_ptr<Config> config,
                  std::shared_ptr<ILoggingService> log, std::function<void()> closeWorld);

    // choice: none asks the caller to settle a name conflict; false keeps both worlds; true replaces.
    // Never throws: failures are "Import failed." or the not-in-its-own-folder message.
    wire::ImportResult Import(const std::optional<std::string>& path, std::optional<bool> choice) const;
    // Swaps the library folder target for a copy of source; the old folder is moved back when the swap fails.
    wire::World ReplaceWorld(const std::filesystem::path& source, const std::filesystem::path& target,
                             const std::string& name) const;
    // Removes the extraction folders of imports that no live process owns any more (start-up).
    void RemoveAbandonedExtractions() const;

    void SetTestHooks(ImportTestHooks hooks) { hooks_ = std::move(hooks); }

private:
    std::filesystem::path LibraryFolder() const;
    // Why a project database's folder may not be copied into the library, or none when it may.
    std::optional<std::string> RefuseSourceFolder(const std::filesystem::path& source) const;
    void ImportFromFolder(const std::filesystem::path& source, const std::optional<std::string>& path,
                          std::optional<bool> choice, wire::ImportResult& result) const;
    // Copies source into a new staging folder of the library that stays owned, and so safe from the start-up
    // clean-up of another process, for as long as the returned lock lives; throws unless the copy is whole.
    base::OwnerLock StageCopy(const std::filesystem::path& source, const std::filesystem::path& staging) const;
    void CopyIntoLibrary(const std::filesystem::path& source, const std::filesystem::path& target) const;

    std::shared_ptr<storage::WorldRepository> worlds_;
    std::shared_ptr<Config> config_;
    std::shared_ptr<ILoggingService> log_;
    std::function<void()> closeWorld_;
    ImportTestHooks hooks_;
};

}  // namespace orv::app::library
