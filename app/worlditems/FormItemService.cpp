// The four services of world items with a form, one design for all four kinds.
#include "app/worlditems/FormItemService.h"

#include <stdexcept>

#include "storage/StorageError.h"

#include "app/manuscript/BookTextRules.h"
#include "app/worlditems/ImageFieldProcessor.h"
#include "json/DateTime.h"
#include "wire/contracts/FieldTemplateText.h"

namespace orv::app {

// Carries out the item commands as one template, with the Items struct supplying the record kind,
// repository, template id, image folder and not-found text. Create, Update and UpdateName refuse
// blank names before a unit of work is opened, and the work on the store then happens between
// BeginWork and Commit. Pictures pass through ImageFieldProcessor: Get turns stored paths into
// data URIs, and Update turns data URIs into files. Update's file changes become final only after
// its commit, so the order of its steps matters.
template <class Items>
FormItemService<Items>::FormItemService(std::shared_ptr<storage::WorldConnectionManager> worlds,
                                        std::shared_ptr<Repository> items,
                                        std::shared_ptr<storage::TemplateRepository> templates)
    : worlds_(std::move(worlds)), items_(std::move(items)), templates_(std::move(templates)) {}

template <class Items>
std::filesystem::path FormItemService<Items>::ProjectFolder() const {
    auto folder = worlds_->ProjectFolder();
    if (!folder) throw storage::InvalidOperationError("No world is open");
    return *folder;
}

template <class Items>
std::vector<typename FormItemService<Items>::Record> FormItemService<Items>::GetList() const {
    auto work = items_->BeginWork(storage::WorkKind::Read);
    std::vector<Record> records;
    // The branch not taken is not instantiated, so a tree repository needs no GetSummaries for
    // this method and a flat one no GetAll.
    if constexpr (storage::TreeItemKind<Kind>) {
        records = items_->GetAll(work);
    } else {
        records = items_->GetSummaries(work);
    }
    work.Commit();
    return records;
}

template <class Items>
std::optional<typename FormItemService<Items>::Record> FormItemService<Items>::Get(std::int32_t id) const {
    auto work = items_->BeginWork(storage::WorkKind::Read);
    auto record = items_->GetById(work, id);
    work.Commit();
    // Pictures are loaded after the commit, so the read unit is not held open meanwhile. Only the
    // returned record changes; the store keeps its paths.
    if (record) ImageFieldProcessor::InlineImageFields(record->Fields, ProjectFolder());
    return record;
}

template <class Items>
std::optional<typename FormItemService<Items>::Record> FormItemService<Items>::Create(
    const std::optional<std::string>& name, std::optional<std::int32_t> parentId) const {
    if (IsBlank(name)) return std::nullopt;
    Record record;
    record.Name = name;
    // A new item starts with the form of its kind's template, for example id 2 for locations.
    record.Fields = wire::ParseTemplateFields(templates_->GetByType(Items::TemplateId));
    record.CreatedOn = json::DateTime::UtcNow();

    auto work = items_->BeginWork(storage::WorkKind::Write);
    if constexpr (storage::TreeItemKind<Kind>) {
        // Kind::Parent is a pointer to member, so each tree kind can name its parent field
        // differently. Flat kinds skip this block and ignore parentId.
        record.*Kind::Parent = parentId;
        // If the highest position among the siblings is 4, the new item gets 5. The maximum is
        // read in the same unit that inserts the record.
        record.Position = items_->GetMaxPosition(work, parentId) + 1;
    }
    record = items_->Insert(work, std::move(record));
    work.Commit();
    return record;
}

template <class Items>
std::optional<typename FormItemService<Items>::Record> FormItemService<Items>::Update(
    std::optional<Record> record) const {
    if (!record || IsBlank(record->Name)) return std::nullopt;
    auto work = items_->BeginWork(storage::WorkKind::Write);
    // An absent form keeps the stored one, so there is nothing to carry between page and files.
    std::optional<ImageFieldChanges> files;
    if (record->Fields) {
        const auto folder = ItemImageFolder::For(ProjectFolder(), Items::ImageFolder, record->Id);
        // The stored form is read in the unit that will overwrite it, so the comparison below is
        // made against the form being replaced.
        const auto stored = items_->GetById(work, record->Id);
        // Process edits record->Fields in place, so it must run before the store's Update;
        // otherwise the data URIs themselves would be saved instead of paths.
        files.emplace(ImageFieldProcessor::Process(record->Fields,
                                                   stored ? stored->Fields : wire::List<wire::FormField>{}, folder));
    }
    // A missing item, like a failed save, leaves the files just written to be removed with `files`.
    if (!items_->Update(work, *record)) return std::nullopt;
    // The page refreshes its form from the reply: an absent form answers with the one kept, never with none.
    if (!record->Fields) {
        if (auto saved = items_->GetById(work, record->Id)) record->Fields = std::move(saved->Fields);
    }
    work.Commit();
    // Deletes the replaced files, so it has to follow the commit: had the save failed after an
    // earlier call, the stored form would still name files that are gone.
    if (files) files->Finish();
    return record;
}

template <class Items>
wire::FunctionResult FormItemService<Items>::UpdateName(std::int32_t id, const std::optional<std::string>& name) const {
    if (IsBlank(name)) return wire::MakeFunctionResult(false, kNameCannotBeEmpty);
    auto work = items_->BeginWork(storage::WorkKind::Write);
    // An id that matches nothing still commits and yields a failed result without a message,
    // unlike Delete, which adds the kind's not-found text.
    const bool matched = items_->UpdateName(work, id, *name);
    work.Commit();
    return wire::MakeFunctionResult(matched);
}

template <class Items>
wire::MoveResult FormItemService<Items>::Move(std::int32_t id, std::optional<std::int32_t> newParentId,
                                              double newPosition) const requires storage::TreeItemKind<Kind> {
    auto work = items_->BeginWork(storage::WorkKind::Write);
    auto result = items_->Move(work, id, newParentId, newPosition);
    work.Commit();
    return result;
}

template <class Items>
wire::FunctionResult FormItemService<Items>::Delete(std::int32_t id) const {
    auto work = items_->BeginWork(storage::WorkKind::Write);
    const bool deleted = items_->Delete(work, id);
    work.Commit();
    if (!deleted) return wire::MakeFunctionResult(false, Items::NotFound);
    return wire::MakeFunctionResult(true);
}

// The member definitions live in this source file, so a further kind needs its own line here to
// link. Move is left out for flat kinds, whose requires clause is not met.
template class FormItemService<CharacterItems>;
template class FormItemService<MagicSystemItems>;
template class FormItemService<LocationItems>;
template class FormItemService<OrganizationItems>;

}  // namespace orv::app
