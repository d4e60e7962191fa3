// Form fields of world items: reads with their reference targets, and the reconciling save of a whole form.
#include "storage/repositories/FormFieldStore.h"
#include "base/Errors.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orv::storage {

namespace {

using wire::FormField;

// Starts the label a renamed field holds for the moment of a save; a control character, so no typed label clashes.
constexpr std::string_view kParkedLabelMark =
    "\x1f"
    "renaming ";

constexpr const char* kFieldColumns =
    "f.id, f.label, f.type_id, f.choices, f.value, f.well_known_key, f.inverse_label, f.target_type_id";

bool IsReferenceType(std::int32_t type) {
    return type == static_cast<std::int32_t>(wire::FieldType::Reference) ||
           type == static_cast<std::int32_t>(wire::FieldType::ReferenceMultiple);
}

FormField MapField(const Statement& row) {
    FormField field;
    field.Id = row.GetInt32(0);
    field.Label = row.GetOptionalString(1);
    field.Type = row.GetInt32(2);
    field.Choices = row.GetOptionalString(3);
    field.Value = row.GetOptionalString(4);
    field.WellKnownKey = row.GetOptionalString(5);
    field.InverseLabel = row.GetOptionalString(6);
    field.TargetTypeId = row.GetOptionalInt32(7);
    return field;
}

// Targets grouped by field id, each group ordered by the target's name (NOCASE through the column).
using TargetGroups = std::unordered_map<std::int32_t, std::vector<std::optional<wire::ReferenceTarget>>>;

TargetGroups ReadTargets(Connection& connection, const char* ownerCondition, std::int32_t param) {
    auto select = connection.Prepare(std::string("SELECT r.field_id, t.id, t.name FROM reference r "
                                                 "JOIN field f ON f.id = r.field_id "
                                                 "JOIN world_item t ON t.id = r.target_item_id WHERE ") +
                                     ownerCondition + " ORDER BY t.name ASC;");
    select.Bind("@param", param);
    TargetGroups groups;
    while (select.Step()) {
        wire::ReferenceTarget target;
        target.Id = select.GetInt32(1);
        target.Name = select.GetString(2);
        groups[select.GetInt32(0)].emplace_back(std::move(target));
    }
    return groups;
}

void AttachTargets(std::vector<std::optional<FormField>>& fields, const TargetGroups& groups) {
    for (auto& field : fields) {
        if (!field || !IsReferenceType(field->Type)) continue;
        const auto group = groups.find(*field->Id);
        field->Targets = group == groups.end() ? std::vector<std::optional<wire::ReferenceTarget>>{} : group->second;
    }
}

// The targets a submitted field should point at: none unless it is a reference field with targets; never the
// owner itself, each at most once, and only the first for a single reference.
std::vector<std::int32_t> GetDesiredTargetIds(const FormField& field, std::int32_t ownerItemId) {
    std::vector<std::int32_t> ids;
    if (!IsReferenceType(field.Type) || !field.Targets) return ids;
    for (const auto& target : *field.Targets) {
        if (!target || target->Id == ownerItemId) continue;
        if (std::find(ids.begin(), ids.end(), target->Id) != ids.end()) continue;
        ids.push_back(target->Id);
        if (field.Type == static_cast<std::int32_t>(wire::FieldType::Reference)) break;
    }
    return ids;
}

void BindFieldColumns(Statement& statement, const FormField& field, double position) {
    statement.Bind("@label", field.Label)
        .Bind("@typeId", field.Type)
        .Bind("@position", position)
        .Bind("@value", field.Value)
        .Bind("@choices", field.Choices)
        .Bind("@wellKnownKey", field.WellKnownKey)
        .Bind("@inverseLabel", field.InverseLabel)
        .Bind("@targetTypeId", field.TargetTypeId);
}

void InsertReference(Connection& connection, std::int32_t fieldId, std::int32_t targetItemId,
                     std::optional<std::int32_t> targetTypeId) {
    auto insert = connection.Prepare(
        "INSERT INTO reference (field_id, target_item_id, target_type_id) "
        "VALUES (@fieldId, @targetItemId, @targetTypeId);");
    insert.Bind("@fieldId", fieldId).Bind("@targetItemId", targetItemId).Bind("@targetTypeId", targetTypeId);
    insert.ExecuteNonQuery();
}

}  // namespace

FieldStore::FieldStore(std::shared_ptr<WorldConnectionManager> worlds) : worlds_(std::move(worlds)) {}

wire::List<FormField> FieldStore::GetForOwner(UnitOfWork& work, std::int32_t ownerItemId) const {
    Connection& connection = work.GetConnection();
    wire::List<FormField> fields(std::in_place);
    {
        auto select = connection.Prepare(std::string("SELECT ") + kFieldColumns +
                                         " FROM field f WHERE f.owner_item_id = @ownerItemId "
                                         "ORDER BY f.position ASC;");
        select.Bind("@ownerItemId", ownerItemId);
        while (select.Step()) fields->emplace_back(MapField(select));
    }
    AttachTargets(*fields, ReadTargets(connection, "f.owner_item_id = @param", ownerItemId));
    return fields;
}

std::map<std::int32_t, wire::List<FormField>> FieldStore::GetForType(UnitOfWork& work, wire::WorldItemType type) const {
    Connection& connection = work.GetConnection();
    const auto typeId = static_cast<std::int32_t>(type);
    std::map<std::int32_t, wire::List<FormField>> byOwner;
    bool anyReference = false;
    {
        // The items are walked in id order over the table itself and each one's fields through the owner and
        // position index, so the rows come already in order and nothing goes through the sorter: CROSS JOIN keeps
        // the items outside, NOT INDEXED keeps the kind and name index (which gives them by name) out of the plan.
        auto select = connection.Prepare(std::string("SELECT ") + kFieldColumns +
                                         ", f.owner_item_id FROM world_item w NOT INDEXED "
                                         "CROSS JOIN field f ON f.owner_item_id = w.id WHERE w.type_id = @typeId "
                                         "ORDER BY w.id ASC, f.position ASC;");
        select.Bind("@typeId", typeId);
        // The items of a kind mostly share its template, so each list is made as long as the one before it and
        // seldom grows field by field. Rows come by owner, so the owner's entry is looked up once, not per field.
        std::size_t lastLength = 0;
        std::int32_t owner = 0;
        wire::List<FormField>* list = nullptr;
        while (select.Step()) {
            const std::int32_t rowOwner = select.GetInt32(8);
            if (!list || rowOwner != owner) {
                if (list) lastLength = (*list)->size();
                owner = rowOwner;
                list = &byOwner.emplace_hint(byOwner.end(), owner, std::in_place)->second;
                (*list)->reserve(lastLength);
            }
            anyReference = IsReferenceType((*list)->emplace_back(MapField(select))->Type) || anyReference;
        }
    }
    // Most kinds' forms hold no reference field, and then there are no targets to read.
    if (!anyReference) return byOwner;
    const auto groups =
        ReadTargets(connection, "f.owner_item_id IN (SELECT w.id FROM world_item w WHERE w.type_id = @param)", typeId);
    for (auto& [owner, list] : byOwner) AttachTargets(*list, groups);
    return byOwner;
}

void FieldStore::Reconcile(UnitOfWork& work, std::int32_t ownerItemId, wire::List<FormField>& fields) const {
    Connection& connection = work.GetConnection();
    RequireTransaction(connection, work.GetTransaction());

    std::map<std::int32_t, std::optional<std::string>> storedLabels;
    {
        auto select = connection.Prepare("SELECT id, label FROM field WHERE owner_item_id = @ownerItemId;");
        select.Bind("@ownerItemId", ownerItemId);
        while (select.Step()) storedLabels.emplace(select.GetInt32(0), select.GetOptionalString(1));
    }

    // An id of another item's field counts as none: the field becomes a new one of this item.
    std::set<std::int32_t> keptIds;
    if (fields) {
        for (const auto& slot : *fields) {
            if (!slot) throw base::ArgumentError("A submitted form field is missing");
            if (slot->Id && storedLabels.contains(*slot->Id)) keptIds.insert(*slot->Id);
        }
    }

    // Labels are unique per item, so the fields that leave the form go first and the fields that change their
    // label pass through a label no user types: a dropped "X" can then make way for a new "X", and two fields can
    // swap or rotate their labels, all in one save.
    {
        auto remove = connection.Prepare("DELETE FROM field WHERE id = @id;");
        for (const auto& [id, label] : storedLabels) {
            if (keptIds.contains(id)) continue;
            remove.Bind("@id", id);
            remove.ExecuteNonQuery();
            remove.Reset();
        }
    }
    if (fields) {
        auto park = connection.Prepare("UPDATE field SET label = @label WHERE id = @id;");
        for (const auto& slot : *fields) {
            if (!slot->Id || !keptIds.contains(*slot->Id)) continue;
            if (slot->Label == storedLabels.at(*slot->Id)) continue;
            park.Bind("@label", std::string(kParkedLabelMark) + std::to_string(*slot->Id)).Bind("@id", *slot->Id);
            park.ExecuteNonQuery();
            park.Reset();
        }
    }

    if (!fields) return;
    for (std::size_t i = 0; i < fields->size(); ++i) {
        FormField& field = *(*fields)[i];
        const double position = static_cast<double>(i + 1);
        const auto desired = GetDesiredTargetIds(field, ownerItemId);

        if (!field.Id || !keptIds.contains(*field.Id)) {
            auto insert = connection.Prepare(
                "INSERT INTO field (owner_item_id, label, type_id, position, value, choices, well_known_key, "
                "inverse_label, target_type_id) VALUES (@ownerItemId, @label, @typeId, @position, @value, "
                "@choices, @wellKnownKey, @inverseLabel, @targetTypeId);");
            insert.Bind("@ownerItemId", ownerItemId);
            BindFieldColumns(insert, field, position);
            insert.ExecuteNonQuery();
            field.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
            for (const std::int32_t target : desired) {
                InsertReference(connection, *field.Id, target, field.TargetTypeId);
            }
            continue;
        }

        std::vector<std::int32_t> stored;
        {
            auto select = connection.Prepare("SELECT target_item_id FROM reference WHERE field_id = @fieldId;");
            select.Bind("@fieldId", *field.Id);
            while (select.Step()) stored.push_back(select.GetInt32(0));
        }
        // Stale references go before the row changes, so a change of target kind is checked against the
        // references that stay.
        for (const std::int32_t target : stored) {
            if (std::find(desired.begin(), desired.end(), target) != desired.end()) continue;
            auto remove = connection.Prepare(
                "DELETE FROM reference WHERE field_id = @fieldId AND target_item_id = @targetItemId;");
            remove.Bind("@fieldId", *field.Id).Bind("@targetItemId", target);
            remove.ExecuteNonQuery();
        }
        auto update = connection.Prepare(
            "UPDATE field SET label = @label, type_id = @typeId, position = @position, value = @value, "
            "choices = @choices, well_known_key = @wellKnownKey, inverse_label = @inverseLabel, "
            "target_type_id = @targetTypeId WHERE id = @id;");
        BindFieldColumns(update, field, position);
        update.Bind("@id", *field.Id);
        update.ExecuteNonQuery();
        for (const std::int32_t target : desired) {
            if (std::find(stored.begin(), stored.end(), target) != stored.end()) continue;
            InsertReference(connection, *field.Id, target, field.TargetTypeId);
        }
    }
}

}  // namespace orv::storage
