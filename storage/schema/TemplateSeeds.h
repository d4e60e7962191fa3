// The field templates that the application database is seeded with, one JSON array of field definitions per kind.
#pragma once

#include <string_view>

namespace orv::storage {

// Template ids of the application database's template table; they are not world item kinds.
enum class TemplateId : int { Character = 0, MagicSystem = 1, Location = 2, Organization = 3 };

// Built in from the files in schema/templates/, byte for byte: one field definition per line, no final newline.
extern const std::string_view kCharacterTemplate;
extern const std::string_view kMagicSystemTemplate;
extern const std::string_view kLocationTemplate;
extern const std::string_view kOrganizationTemplate;

}  // namespace orv::storage
