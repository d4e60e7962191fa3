// World-item kinds and form-field types, by the numbers that form fields and backlinks carry.
#pragma once

#include <cstdint>

namespace orv::wire {

enum class WorldItemType : std::int32_t {
    Character = 1,
    Location = 2,
    MagicSystem = 3,
    Note = 4,
    GlossaryEntry = 5,
    Organization = 6,
};

// Named after the keys of the field_type table: text_input, text_area, rich_text, dropdown, text_list, toggle,
// image, reference, reference_multiple.
enum class FieldType : std::int32_t {
    TextInput = 0,
    TextArea = 1,
    RichText = 2,
    Dropdown = 3,
    TextList = 4,
    Toggle = 5,
    Image = 6,
    Reference = 7,
    ReferenceMultiple = 8,
};

}  // namespace orv::wire
