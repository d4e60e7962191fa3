// Carries out the commands of the four kinds of world item with a form (characters, magic systems, locations,
// organizations): new items get their kind's template and, in trees, the end of their siblings; image fields cross
// to the page as data URIs and live as files of the item's image folder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ServiceProvider.h"
#include "storage/WorldConnectionManager.h"
#include "storage/repositories/FormItemRepository.h"
#include "storage/repositories/TemplateRepository.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/contracts/MoveResult.h"

namespace orv::app {

struct CharacterItems {
    using Kind = storage::CharacterKind;
    using Repository = storage::CharacterRepository;
    static constexpr std::int32_t TemplateId = 0;
    static constexpr const char* ImageFolder = "Characters";
    static constexpr const char* NotFound = "Character not found";
};

struct MagicSystemItems {
    using Kind = storage::MagicSystemKind;
    using Repository = storage::MagicSystemRepository;
    static constexpr std::int32_t TemplateId = 1;
    static constexpr const char* ImageFolder = "MagicSystems";
    static constexpr const char* NotFound = "Magic system not found";
};

struct LocationItems {
    using Kind = storage::LocationKind;
    using Repository = storage::LocationRepository;
    static constexpr std::int32_t TemplateId = 2;
    static constexpr const char* ImageFolder = "Locations";
    static constexpr const char* NotFound = "Location not found";
};

struct OrganizationItems {
    using Kind = storage::OrganizationKind;
    using Repository = storage::OrganizationRepository;
    static constexpr std::int32_t TemplateId = 3;
    static constexpr const char* ImageFolder = "Organizations";
    static constexpr const char* NotFound = "Organization not found";
};

// Each operation is one unit of work on the open world.
template <class Items>
class FormItemService {
public:
    using Kind = typename Items::Kind;
    using Record = typename Kind::Record;
    using Repository = typename Items::Repository;
    using Inject = host::ServiceList<storage::WorldConnectionManager, Repository, storage::TemplateRepository>;

    // The connection manager only says where the open world's folder is; units are opened through the store.
    FormItemService(std::shared_ptr<storage::WorldConnectionManager> worlds, std::shared_ptr<Repository> items,
                    std::shared_ptr<storage::TemplateRepository> templates);

    // The list the page shows: flat kinds by name, trees by position; image fields keep their stored paths.
    std::vector<Record> GetList() const;
    // Image fields come as data URIs where their file exists.
    std::optional<Record> Get(std::int32_t id) const;
    // Null for a blank name. The parent is only taken by tree kinds.
    std::optional<Record> Create(const std::optional<std::string>& name,
                                 std::optional<std::int32_t> parentId = std::nullopt) const;
    // Null for a blank name or a missing item; otherwise the record as saved, image fields holding their paths.
    std::optional<Record> Update(std::optional<Record> record) const;
    wire::FunctionResult UpdateName(std::int32_t id, const std::optional<std::string>& name) const;
    wire::MoveResult Move(std::int32_t id, std::optional<std::int32_t> newParentId,
                          double newPosition) const requires storage::TreeItemKind<Kind>;
    // The item's image folder stays in the project folder.
    wire::FunctionResult Delete(std::int32_t id) const;

private:
    std::filesystem::path ProjectFolder() const;

    std::shared_ptr<storage::WorldConnectionManager> worlds_;
    std::shared_ptr<Repository> items_;
    std::shared_ptr<storage::TemplateRepository> templates_;
};

}  // namespace orv::app
