// The favourite name rules on top of their store.
#include "app/names/FavoriteNameService.h"

#include "host/UnicodeSpace.h"

namespace orv::app {

FavoriteNameService::FavoriteNameService(std::shared_ptr<storage::FavoriteNameRepository> names)
    : names_(std::move(names)) {}

std::vector<wire::FavoriteName> FavoriteNameService::GetFavoriteNames() const {
    auto work = names_->BeginWork(storage::WorkKind::Read);
    auto names = names_->GetAll(work);
    work.Commit();
    return names;
}

std::optional<wire::FavoriteName> FavoriteNameService::AddFavoriteName(const std::optional<std::string>& name) const {
    if (!name) return std::nullopt;
    // Trimming comes before the blank check, so "  Ann " is stored as "Ann", and a name of white
    // space alone returns before any write work begins. Duplicates are not checked here; whatever
    // Add answers is passed on.
    const std::string trimmed(host::TrimWhiteSpace(*name));
    if (trimmed.empty()) return std::nullopt;
    auto work = names_->BeginWork(storage::WorkKind::Write);
    auto stored = names_->Add(work, trimmed);
    work.Commit();
    return stored;
}

// The outcome of Delete is kept until after the commit, which runs either way; false then becomes
// a failed result carrying the not-found message.
wire::FunctionResult FavoriteNameService::DeleteFavoriteName(std::int32_t id) const {
    auto work = names_->BeginWork(storage::WorkKind::Write);
    const bool deleted = names_->Delete(work, id);
    work.Commit();
    return deleted ? wire::MakeFunctionResult(true) : wire::MakeFunctionResult(false, kFavoriteNameNotFound);
}

}  // namespace orv::app
