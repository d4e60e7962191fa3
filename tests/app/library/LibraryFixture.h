// A world library on real folders and databases in a temporary folder, with a log that remembers its entries.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/library/WorldService.h"
#include "storage/Connection.h"
#include "storage/ConnectionPool.h"
#include "storage/schema/AppDatabase.h"
#include "support/TempFolder.h"

namespace orv::app::testing_support {

// Gives each test a library of worlds built from the real services, on folders and databases under
// one temporary folder. The constructor points TMPDIR and HOME into that folder before any service
// exists, migrates the settings database, then builds the repositories, settings and world service
// around one shared connection manager and one log. Tests drive the service, then look at the
// folders and at the log's "LEVEL|message" entries. The destructor closes the databases before the
// members go.
class RecordingLog : public ILoggingService {
public:
    void Write(std::string_view level, std::string_view, std::string_view message) noexcept override {
        Add(level, message);
    }
    void Write(std::string_view level, std::string_view, std::string_view message,
               const std::exception&) noexcept override {
        Add(level, message);
    }
    void Write(std::string_view level, std::string_view, std::string_view message,
               std::exception_ptr) noexcept override {
        Add(level, message);
    }
    // Returns a copy made under the lock, so the caller can walk it while another thread still
    // logs.
    std::vector<std::string> Entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    // Compares whole entries, such as "ERROR|Failed to import world"; part of a message does not
    // match.
    bool Has(const std::string& entry) const {
        for (const auto& e : Entries()) {
            if (e == entry) return true;
        }
        return false;
    }

private:
    // The Write overloads all end here. Their unnamed second argument and the exception are not
    // kept, so a test cannot check them.
    void Add(std::string_view level, std::string_view message) {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::string(level) + "|" + std::string(message));
    }
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // Copied into a string at once, because the setenv below may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            // The variable was unset before, which getenv tells apart from an empty value.
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

class LibraryFixture : public ::testing::Test {
protected:
    LibraryFixture() : tmp_("TMPDIR", (folder_ / "tmp").string()), home_("HOME", (folder_ / "home").string()) {
        std::filesystem::create_directories(folder_ / "tmp");
        std::filesystem::create_directories(folder_ / "home");
        std::filesystem::create_directories(Library());
        config_ = std::make_shared<Config>();
        config_->DataFolder = (folder_ / "data").string();
        config_->SettingsDatabasePath = (folder_ / "data" / "settings.db").string();
        config_->WorldsFolder = Library().string();
        std::filesystem::create_directories(config_->DataFolder);
        // Needs the data folder made just above.
        storage::MigrateAppDatabase(config_->SettingsDatabasePath);
        manager_ = std::make_shared<storage::WorldConnectionManager>();
        log_ = std::make_shared<RecordingLog>();
        repository_ = std::make_shared<storage::WorldRepository>(config_->SettingsDatabasePath);
        auto settingsRepository = std::make_shared<storage::AppSettingsRepository>(config_->SettingsDatabasePath);
        settings_ = std::make_shared<AppSettingsService>(settingsRepository, manager_);
        service_ = std::make_shared<WorldService>(repository_, manager_, config_, log_,
                                                  std::make_shared<InlineImageSweeper>(manager_, log_), settings_);
    }
    ~LibraryFixture() override {
        // Runs while folder_ and the environment variables are still in place, since members are
        // destroyed after this body.
        manager_->Close();
        storage::ConnectionPool::Shared().ClearAll();
    }

    std::filesystem::path Library() const { return folder_ / "home" / "Documents" / "Orrinvale"; }
    std::filesystem::path Tmp() const { return folder_ / "tmp"; }
    WorldService& Service() { return *service_; }

    // Children of a folder by name, for checking that nothing else appeared.
    static std::vector<std::string> Children(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        // directory_iterator promises no order; sorting lets tests compare listings with ==.
        std::sort(names.begin(), names.end());
        return names;
    }

    wire::World Create(const std::string& name) {
        auto world = service_->CreateWorld(name);
        EXPECT_TRUE(world) << name;
        // EXPECT_TRUE does not stop the test, so a failed creation goes on with a default World.
        return world.value_or(wire::World{});
    }

    // Declared first because tmp_ and home_ build their values from it. Destruction runs in
    // reverse: services, then HOME and TMPDIR, then this folder.
    orv::testing::TempFolder folder_;
    ScopedEnv tmp_;
    ScopedEnv home_;
    std::shared_ptr<Config> config_;
    std::shared_ptr<storage::WorldConnectionManager> manager_;
    std::shared_ptr<RecordingLog> log_;
    std::shared_ptr<storage::WorldRepository> repository_;
    std::shared_ptr<AppSettingsService> settings_;
    std::shared_ptr<WorldService> service_;
};

}  // namespace orv::app::testing_support
