// The stored text of a field template: the JSON array of form fields that seeds every new item of a kind.
#pragma once

#include <optional>
#include <string_view>

#include "wire/WireTypes.h"
#include "wire/contracts/FormField.h"

namespace orv::wire {

// The fields of a stored template, read with the default options (form-field names are fixed, so the stored text
// carries the same names as the bridge). No text or empty text is an empty form; text that is not a JSON array
// fails with the reader's JsonError ("Expected StartArray token" for an object), which the creating command
// reports; members the record does not have ("Label" for "label") are skipped.
List<FormField> ParseTemplateFields(std::optional<std::string_view> text);

}  // namespace orv::wire
