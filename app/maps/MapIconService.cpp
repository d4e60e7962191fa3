// Built-in map icons: the row is made once; the file is written with it and rewritten whenever it goes bad.
#include "app/maps/MapIconService.h"

#include "json/DateTime.h"
#include "storage/repositories/IconRepository.h"

namespace orv::app {

using storage::UnitOfWork;
using storage::WorkKind;

namespace {

wire::MapIconResult Failure(std::string_view message) {
    wire::MapIconResult result;
    result.Success = false;
    result.Message = std::string(message);
    return result;
}

}  // namespace

MapIconService::MapIconService(std::shared_ptr<storage::WorldConnectionManager> worlds,
                               std::shared_ptr<MapIconFiles> images, std::shared_ptr<storage::IconRepository> icons)
    : worlds_(std::move(worlds)), images_(std::move(images)), icons_(std::move(icons)) {}

// The length is counted in bytes, which equals characters here because anything outside the ASCII
// set fails the loop. Upper case is refused rather than folded: "pin-1" passes, "Pin-1" fails at
// its first letter.
bool MapIconService::IsValidIconName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!allowed) return false;
    }
    return true;
}

// Lookup and insert share one write unit of work, begun only after the name and the open world
// have been checked. The svg is used only when the file has to be written; a row whose file exists
// and is valid is answered unchanged.
wire::MapIconResult MapIconService::EnsureBuiltinIcon(const std::optional<std::string>& name,
                                                      const std::optional<std::string>& svg) const {
    if (!name || !IsValidIconName(*name)) return Failure(kInvalidIconNameMessage);
    if (!worlds_->IsOpen()) return Failure(kCouldNotSaveIconMessage);
    auto work = icons_->BeginWork(WorkKind::Write);
    auto icon = icons_->GetBySourceAndName(work, kBuiltinIconSource, *name);
    if (!icon) {
        const std::string fileName = "builtin_" + *name + ".svg";
        // The file goes first, so a failed save inserts no row; icon then stays empty and becomes
        // the failure answered after the commit. For "pin-1" the file is "builtin_pin-1.svg".
        if (images_->SaveMapIconSvg(fileName, svg)) {
            wire::Icon created;
            created.Name = *name;
            created.FileName = fileName;
            created.Source = std::string(kBuiltinIconSource);
            created.CreatedOn = json::DateTime::UtcNow();
            icon = icons_->Insert(work, std::move(created));
        }
    } else {
        // The repair uses the file name stored in the row, not one rebuilt from the icon name, so
        // the row itself needs no update.
        const std::string fileName = icon->FileName.value_or(std::string());
        // A repair whose save fails still answers the row: the pin is then drawn without its glyph.
        if (!images_->MapIconFileExists(fileName) || !images_->MapIconFileIsValid(fileName)) {
            images_->SaveMapIconSvg(fileName, svg);
        }
    }
    work.Commit();
    if (!icon) return Failure(kCouldNotSaveIconMessage);
    wire::MapIconResult result;
    result.Success = true;
    result.Icon = std::move(icon);
    return result;
}

}  // namespace orv::app
