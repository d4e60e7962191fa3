// The FileCommands group: the native file dialogs and the one way the page writes a file it produced.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/files/FileReplacement.h"
#include "app/files/SaveDialogGrants.h"
#include "app/images/Base64.h"
#include "app/settings/AppSettingsService.h"
#include "app/startup/UserFolders.h"
#include "base/Errors.h"
#include "host/IDialogService.h"
#include "wire/contracts/PathResult.h"

namespace orv::app {

namespace {

using Dialogs = std::shared_ptr<host::IDialogService>;
using Grants = std::shared_ptr<SaveDialogGrants>;

// Opens the native dialogs and writes files that arrive as Base64 text. The two halves meet in
// SaveDialogGrants: a path chosen in the save dialog is granted there, and a later write is
// refused unless its path has been granted. So a save dialog has to come before the write. An
// absent path in the answer stands for a dialog that gave none.
wire::PathResult MakePathResult(std::optional<std::string> path) {
    wire::PathResult result;
    result.Path = std::move(path);
    return result;
}

// Picks the first non-empty choice: the requested folder, then the export path from the settings,
// then the user's pictures folder. An empty text counts as missing, so a request of "" with a
// stored path of /home/u/Books opens in /home/u/Books.
std::string DefaultSaveFolder(const std::optional<std::string>& requested, const AppSettingsService& settings) {
    if (requested && !requested->empty()) return *requested;
    const auto exportPath = settings.GetAppSettings().DefaultExportPath;
    if (exportPath && !exportPath->empty()) return *exportPath;
    return XdgUserFolder("PICTURES", "Pictures").string();
}

// The page doubles backslashes in the paths it sends; each pair stands for one.
std::string CollapseDoubledBackslashes(const std::string& path) {
    std::string collapsed;
    collapsed.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        collapsed += path[i];
        // Skips the second half of a pair, so pairs are taken from the left: two backslashes give
        // one, three give two, and a single one is kept as it is.
        if (path[i] == '\\' && i + 1 < path.size() && path[i + 1] == '\\') ++i;
    }
    return collapsed;
}

void WriteFileBase64(const SaveDialogGrants& grants, const AppSettingsService& settings, const std::string& filePath,
                     const std::string& data) {
    const std::string path = CollapseDoubledBackslashes(filePath);
    // The check uses the collapsed path, as this is the spelling the write below uses; checking
    // the raw text would miss a grant stored with single backslashes.
    if (!grants.IsGranted(path)) throw base::ArgumentError("The file was not chosen in a save dialog: " + path);
    // Decoded whole before the target is touched, so bad text leaves the file as it was.
    const auto bytes = DecodeBase64(data);
    // Runs after the grant check and the decoding, so a refused path or undecodable data is not
    // noted as an export destination.
    settings.NoteExportDestination(path);
    ReplaceFileContents(path, bytes);
}

}  // namespace

host::BraskBuilder& AddFileCommands(host::BraskBuilder& builder) {
    return RegisterCommands(
        builder,
        Function("openSaveDialog",
                 [](std::optional<std::string> filter, std::optional<std::string> defaultName,
                    std::optional<std::string> defaultFolder, Dialogs dialogs, Grants grants,
                    std::shared_ptr<AppSettingsService> settings) {
                     auto path =
                         dialogs->OpenSaveDialog(filter, DefaultSaveFolder(defaultFolder, *settings), defaultName);
                     // The grant is recorded before the path is moved into the result below; after
                     // the move the text could no longer be relied on.
                     if (path && !path->empty()) grants->Grant(*path);
                     return MakePathResult(std::move(path));
                 }),
        Function("openFileDialog",
                 [](std::optional<std::string> filter, std::optional<std::string>, Dialogs dialogs) {
                     // The handler's second argument is accepted but unnamed and unused, so
                     // whatever the caller sends there has no influence on the dialog.
                     return MakePathResult(dialogs->OpenFileDialog(filter, std::string()));
                 }),
        Function("openDirectoryDialog",
                 [](std::optional<std::string>, Dialogs dialogs) {
                     return MakePathResult(dialogs->OpenDirectoryDialog(std::string()));
                 }),
        Action("writeFileBase64",
               [](std::string filePath, std::string data, Grants grants, std::shared_ptr<AppSettingsService> settings) {
                   WriteFileBase64(*grants, *settings, filePath, data);
               }));
}

}  // namespace orv::app
