// A migrated application database and an open world in a temporary folder, for the world item services' tests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/worlditems/FormItemService.h"
#include "storage/Connection.h"
#include "storage/ConnectionPool.h"
#include "storage/WorldConnectionManager.h"
#include "storage/repositories/TemplateRepository.h"
#include "storage/schema/AppDatabase.h"
#include "support/TempFolder.h"

namespace orv::testing {

class WorldItemsTestWorld {
public:
    WorldItemsTestWorld() : worlds(std::make_shared<storage::WorldConnectionManager>(pool)) {
        storage::MigrateAppDatabase(temp / "settings.db");
        templates = std::make_shared<storage::TemplateRepository>(temp / "settings.db");
        folder = temp / "Tales";
        std::filesystem::create_directories(folder);
        worlds->Create(folder / "Tales.orrinvale");
    }
    ~WorldItemsTestWorld() { worlds->Close(); }

    template <class Service>
    Service Make() const {
        return Service(worlds, Store<typename Service::Repository>(), templates);
    }
    // A store of the open world, as the service container makes one.
    template <class Repository>
    std::shared_ptr<Repository> Store() const {
        return std::make_shared<Repository>(worlds);
    }

    // The first column of the first row as text ("NULL" for NULL).
    std::string Scalar(const std::string& sql) const {
        auto connection = worlds->OpenConnection();
        auto statement = connection.Prepare(sql);
        if (!statement.Step()) return "no row";
        return statement.IsNull(0) ? "NULL" : statement.GetString(0);
    }
    void Execute(const std::string& sql) const {
        auto connection = worlds->OpenConnection();
        connection.Execute(sql);
    }

    TempFolder temp;
    storage::ConnectionPool pool;
    std::shared_ptr<storage::WorldConnectionManager> worlds;
    std::shared_ptr<storage::TemplateRepository> templates;
    std::filesystem::path folder;
};

}  // namespace orv::testing
