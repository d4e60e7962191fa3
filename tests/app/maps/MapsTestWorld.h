// An open world with the location map services wired as the container would, and ImageMagick fixtures, for the
// location map tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/images/ImageFolders.h"
#include "app/images/MapIconFiles.h"
#include "app/images/RecordImages.h"
#include "app/maps/LocationMapImages.h"
#include "app/maps/LocationMapService.h"
#include "app/maps/MapExportService.h"
#include "app/maps/MapIconService.h"
#include "app/settings/AppSettingsService.h"
#include "app/startup/Config.h"
#include "host/IDialogService.h"
#include "storage/ConnectionPool.h"
#include "storage/WorldConnectionManager.h"
#include "storage/repositories/AppSettingsRepository.h"
#include "storage/repositories/TemplateRepository.h"
#include "storage/schema/AppDatabase.h"
#include "support/TempFolder.h"

namespace orv::testing {

// Answers every save dialog with the path it holds (nothing for a cancelled dialog) and remembers what was asked.
class ScriptedDialogs : public host::IDialogService {
public:
    std::optional<std::string> OpenFileDialog(const std::optional<std::string>&,
                                              const std::optional<std::string>&) override {
        return std::nullopt;
    }
    std::optional<std::string> OpenSaveDialog(const std::optional<std::string>& filter,
                                              const std::optional<std::string>&,
                                              const std::optional<std::string>& defaultName) override {
        askedFilter = filter;
        askedName = defaultName;
        return answer;
    }
    std::optional<std::string> OpenDirectoryDialog(const std::optional<std::string>&) override { return std::nullopt; }

    // Empty until a test sets it, so an unprepared save dialog behaves as a cancelled one.
    std::optional<std::string> answer;
    std::optional<std::string> askedFilter;
    std::optional<std::string> askedName;
};

// The members are initialised in the order they are declared, so a later one may be built from
// those above it: the connection manager from the pool, the repositories from the manager, the
// services from both. Moving a member above one it uses would hand it an object that is not there
// yet.
class MapsTestWorld {
public:
    // By the time this body runs, the repositories and services below are already constructed. It
    // then prepares what they are pointed at: the migrated settings.db, the data folder and the
    // world file, which is left open. DataFolder is set on the same Config object that images was
    // given.
    MapsTestWorld() : worlds(std::make_shared<storage::WorldConnectionManager>(pool)) {
        storage::MigrateAppDatabase(temp / "settings.db");
        config->DataFolder = (temp / "data").string();
        std::filesystem::create_directories(temp / "data");
        folder = temp / "Tales";
        std::filesystem::create_directories(folder);
        worlds->Create(folder / "Tales.orrinvale");
    }
    // Runs before the members are destroyed, so the world is closed while its temp folder still
    // exists. A test may have closed the world itself, and then this is a second Close.
    ~MapsTestWorld() { worlds->Close(); }

    std::filesystem::path MapsFolder() const { return folder / "Images" / "LocationMaps"; }

    // A location under the given parent; answers its id.
    std::int32_t AddLocation(const std::string& name, std::optional<std::int32_t> parent = std::nullopt) {
        const auto created = locations->Create(name, parent);
        EXPECT_TRUE(created);
        // EXPECT_TRUE records a failure without leaving the function, so a failed create still
        // needs a value to return.
        return created ? created->Id : -1;
    }

    storage::ConnectionPool pool;
    TempFolder temp;
    std::shared_ptr<storage::WorldConnectionManager> worlds;
    std::shared_ptr<app::Config> config = std::make_shared<app::Config>();
    std::filesystem::path folder;
    std::shared_ptr<storage::TemplateRepository> templates =
        std::make_shared<storage::TemplateRepository>(temp / "settings.db");
    std::shared_ptr<app::ImageFolders> images = std::make_shared<app::ImageFolders>(worlds, config);
    std::shared_ptr<app::MapIconFiles> iconFiles = std::make_shared<app::MapIconFiles>(images);
    std::shared_ptr<app::RecordImages> records = std::make_shared<app::RecordImages>(images);
    std::shared_ptr<app::LocationMapImages> mapImages = std::make_shared<app::LocationMapImages>(images);
    std::shared_ptr<storage::LocationRepository> locationItems = std::make_shared<storage::LocationRepository>(worlds);
    std::shared_ptr<app::LocationService> locations =
        std::make_shared<app::LocationService>(worlds, locationItems, templates);
    std::shared_ptr<storage::LocationMapRepository> locationMaps =
        std::make_shared<storage::LocationMapRepository>(worlds);
    std::shared_ptr<storage::MapMarkerRepository> markers = std::make_shared<storage::MapMarkerRepository>(worlds);
    std::shared_ptr<storage::IconRepository> icons = std::make_shared<storage::IconRepository>(worlds);
    std::shared_ptr<app::LocationMapService> maps =
        std::make_shared<app::LocationMapService>(worlds, mapImages, locations, locationMaps, markers, locationItems);
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    std::shared_ptr<app::AppSettingsService> settings = std::make_shared<app::AppSettingsService>(
        std::make_shared<storage::AppSettingsRepository>(temp / "settings.db", pool), worlds);
    // Gives a new service on every call, built on the shared dialogs and repositories, so an
    // answer set on dialogs reaches a service made earlier.
    app::MapExportService MakeExports() const {
        return app::MapExportService(mapImages, images, settings, dialogs, locationMaps, markers, icons,
                                     locationItems);
    }
    app::MapIconService MakeIcons() const { return app::MapIconService(worlds, iconFiles, icons); }
};

inline bool HaveImageMagick() {
    // A function-local static is initialised once, so the shell runs on the first call and later
    // calls reuse the result.
    static const bool have = std::system("convert -version > /dev/null 2>&1") == 0;
    return have;
}

// Runs a shell command and answers its standard output.
inline std::string Capture(const std::string& command) {
    // Stays empty when the pipe cannot be opened, the same as for a command that prints nothing.
    // The exit status and the error output are not passed on.
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// A map-like image of the given size made by ImageMagick, with structure so that scaling mistakes show.
inline std::filesystem::path MakeMapImage(const std::filesystem::path& path, int width, int height) {
    // The circle is drawn from its centre and a point on its edge, height / 4 to the right. For
    // 400 by 200 that is centre 200,100 and edge 250,100, a radius of 50. The path stands in
    // single quotes for the shell, so it must not contain one.
    const std::string command = "convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                                " gradient:'#2a6f97'-'#e9c46a' -fill '#264653' -draw 'circle " +
                                std::to_string(width / 2) + "," + std::to_string(height / 2) + " " +
                                std::to_string(width / 2 + height / 4) + "," + std::to_string(height / 2) + "' '" +
                                path.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty vector, not
// an error.
inline std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Replaces what the file held; its folder must exist already. The stream flushes and closes as it
// goes out of scope, so the bytes can be read once this returns.
inline void WriteAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream stream(path, std::ios::binary);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace orv::testing
