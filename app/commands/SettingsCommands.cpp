// The SettingsCommands group: the settings row, the application's version and the third-party notices.
#include "app/commands/SettingsCommands.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/settings/AppSettingsService.h"
#include "app/startup/UserFolders.h"
#include "wire/contracts/AppVersionResult.h"

namespace orv::app {

// Answers the settings, version and notices commands. The two settings commands forward to
// AppSettingsService, the version comes from a compile-time constant, and the notices are read
// from disk on each call. ReadThirdPartyNotices takes its folder as a parameter; the command
// passes the result of ExecutableFolder.
wire::ThirdPartyNoticesResult ReadThirdPartyNotices(const std::filesystem::path& folder) {
    wire::ThirdPartyNoticesResult result;
    std::ifstream in(folder / kThirdPartyNoticesFileName, std::ios::binary);
    // A missing file is no error: the sentence travels in the same Text field as real notices, so
    // the caller gets something to show either way.
    if (!in) {
        result.Text = "Third-party notices file not found.";
        return result;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A byte-order mark is an encoding marker, not text.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    result.Text = std::move(text);
    return result;
}

host::BraskBuilder& AddSettingsCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<AppSettingsService>;
    return RegisterCommands(
        builder, Function("getAppSettings", [](Service settings) { return settings->GetAppSettings(); }),
        Function("saveAppSettings",
                 [](wire::AppSettings record, Service settings) { return settings->SaveAppSettings(record); }),
        Function("getAppVersion",
                 [] {
                     wire::AppVersionResult result;
                     result.Version = kAppVersion;
                     return result;
                 }),
        Function("getThirdPartyNotices", [] { return ReadThirdPartyNotices(ExecutableFolder()); }));
}

}  // namespace orv::app
