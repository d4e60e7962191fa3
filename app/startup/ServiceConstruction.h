// How the container makes the services whose constructors take a path rather than other services: the path
// comes from the registered Config. Include before registering these types.
#pragma once

#include <memory>

#include "app/services/FileLoggingService.h"
#include "app/startup/Config.h"
#include "host/ServiceProvider.h"
#include "storage/repositories/ActivityRepository.h"
#include "storage/repositories/AppSettingsRepository.h"
#include "storage/repositories/DictionaryRepository.h"
#include "storage/repositories/SpellCheckRuleRepository.h"
#include "storage/repositories/TemplateRepository.h"

namespace orv::host {

template <>
inline std::shared_ptr<app::FileLoggingService> ConstructService<app::FileLoggingService>(ServiceProvider& provider) {
    return std::make_shared<app::FileLoggingService>(provider.GetRequiredService<app::Config>()->LogFilePath);
}

template <>
inline std::shared_ptr<storage::AppSettingsRepository> ConstructService<storage::AppSettingsRepository>(
    ServiceProvider& provider) {
    return std::make_shared<storage::AppSettingsRepository>(
        provider.GetRequiredService<app::Config>()->SettingsDatabasePath);
}

// The spell-check stores of the application database.
template <>
inline std::shared_ptr<storage::GlobalDictionaryRepository> ConstructService<storage::GlobalDictionaryRepository>(
    ServiceProvider& provider) {
    return std::make_shared<storage::GlobalDictionaryRepository>(
        provider.GetRequiredService<app::Config>()->SettingsDatabasePath);
}

template <>
inline std::shared_ptr<storage::SpellCheckRuleRepository> ConstructService<storage::SpellCheckRuleRepository>(
    ServiceProvider& provider) {
    return std::make_shared<storage::SpellCheckRuleRepository>(
        provider.GetRequiredService<app::Config>()->SettingsDatabasePath);
}

// The field templates live in the application database, shared by every world.
template <>
inline std::shared_ptr<storage::TemplateRepository> ConstructService<storage::TemplateRepository>(
    ServiceProvider& provider) {
    return std::make_shared<storage::TemplateRepository>(
        provider.GetRequiredService<app::Config>()->SettingsDatabasePath);
}

template <>
inline std::shared_ptr<storage::ActivityRepository> ConstructService<storage::ActivityRepository>(
    ServiceProvider& provider) {
    return std::make_shared<storage::ActivityRepository>(
        provider.GetRequiredService<app::Config>()->SettingsDatabasePath);
}

}  // namespace orv::host
