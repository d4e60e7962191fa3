// Keeps the world items that carry a form: characters and magic systems (flat lists by name), locations and
// organizations (trees ordered by position). One design applied to four kinds.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/WorldConnectionManager.h"
#include "storage/repositories/WorldItemStore.h"
#include "storage/repositories/FormFieldStore.h"
#include "storage/repositories/WorldItemTree.h"
#include "wire/contracts/MoveResult.h"
#include "wire/contracts/WorldItemEnums.h"
#include "wire/records/Character.h"
#include "wire/records/Location.h"
#include "wire/records/MagicSystem.h"
#include "wire/records/Organization.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

struct CharacterKind {
    using Record = wire::Character;
    static constexpr wire::WorldItemType Type = wire::WorldItemType::Character;
    static constexpr const char* Table = "character";
};

struct MagicSystemKind {
    using Record = wire::MagicSystem;
    static constexpr wire::WorldItemType Type = wire::WorldItemType::MagicSystem;
    static constexpr const char* Table = "magic_system";
};

struct LocationKind {
    using Record = wire::Location;
    static constexpr wire::WorldItemType Type = wire::WorldItemType::Location;
    static constexpr const char* Table = "location";
    static constexpr auto Parent = &wire::Location::ParentLocationId;
};

struct OrganizationKind {
    using Record = wire::Organization;
    static constexpr wire::WorldItemType Type = wire::WorldItemType::Organization;
    static constexpr const char* Table = "organization";
    static constexpr auto Parent = &wire::Organization::ParentOrganizationId;
};

// Kinds whose items nest under a parent of the same kind and carry a position among their siblings.
template <class Kind>
concept TreeItemKind = requires {
    Kind::Parent;
};

// Every operation runs in the caller's unit of work. "Matched" answers say whether the item of this kind exists;
// a missing item is never an error here. Lists read every form in a fixed number of queries, never one per item.
template <class Kind>
class FormItemRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;
    using ItemKind = Kind;
    using Record = typename Kind::Record;

    explicit FormItemRepository(std::shared_ptr<WorldConnectionManager> worlds);

    // A unit on the open project, for this store and every other project store the command reaches.
    UnitOfWork BeginWork(WorkKind kind) const { return worlds_->BeginWork(kind); }

    // Flat kinds: every item by name, each with its form; timestamps are not read.
    std::vector<Record> GetSummaries(UnitOfWork& work) const requires(!TreeItemKind<Kind>);
    // Tree kinds: every item of every level by position only, each with its form and timestamps.
    std::vector<Record> GetAll(UnitOfWork& work) const requires TreeItemKind<Kind>;
    std::optional<Record> GetById(UnitOfWork& work, std::int32_t id) const;
    double GetMaxPosition(UnitOfWork& work, std::optional<std::int32_t> parentId) const requires TreeItemKind<Kind>;
    // The submitted form is saved at positions 1..n; inserted fields get their ids.
    Record Insert(UnitOfWork& work, Record record) const;
    // Name, updated_on and, when the record carries one, the form (an absent form keeps the stored one; an empty
    // list clears it). Never the parent, the position or CreatedOn.
    bool Update(UnitOfWork& work, Record& record) const;
    bool UpdateName(UnitOfWork& work, std::int32_t id, const std::string& name) const;
    wire::MoveResult Move(UnitOfWork& work, std::int32_t id, std::optional<std::int32_t> newParentId,
                          double newPosition) const requires TreeItemKind<Kind>;
    // Subtree, form, references to the item and, for locations, maps and markers go by the schema's cascades.
    bool Delete(UnitOfWork& work, std::int32_t id) const;
    // The items whose name contains the term (LIKE: "%" and "_" in the term act as wildcards), by name.
    std::vector<Record> SearchByName(UnitOfWork& work, const std::string& term) const;

protected:
    const FieldStore& Fields() const { return fields_; }

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
    FieldStore fields_;
    WorldItemStore items_;
};

using MagicSystemRepository = FormItemRepository<MagicSystemKind>;
using LocationRepository = FormItemRepository<LocationKind>;
using OrganizationRepository = FormItemRepository<OrganizationKind>;

class CharacterRepository : public FormItemRepository<CharacterKind> {
public:
    using FormItemRepository::FormItemRepository;

    // The characters whose name or "character.aliases" field contains the term, each once, by name.
    std::vector<wire::Character> SearchByNameOrAlias(UnitOfWork& work, const std::string& term) const;
};

}  // namespace orv::storage
