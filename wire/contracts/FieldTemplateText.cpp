// The stored text of a field template: the JSON array of form fields that seeds every new item of a kind.
#include "wire/contracts/FieldTemplateText.h"

namespace orv::wire {

List<FormField> ParseTemplateFields(std::optional<std::string_view> text) {
    if (!text || text->empty()) return std::vector<std::optional<FormField>>{};
    return json::Deserialize<List<FormField>>(*text, json::DefaultOptions());
}

}  // namespace orv::wire
