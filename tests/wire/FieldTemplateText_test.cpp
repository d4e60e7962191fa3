// The stored text of field templates: what a template text reads as when an item of its kind is created.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "json/JsonError.h"
#include "wire/contracts/FieldTemplateText.h"

namespace orv::wire {
namespace {

// Checks how ParseTemplateFields turns the stored JSON text of a form template into a list of
// fields. Small helpers build the expected fields, a table pairs each stored text with its
// expected list, and one parameterised test compares the two. Absent and empty text both read as
// an empty list, not as a null one, while text that is not a complete array fails with JsonError.
FormField Field(std::string label, std::int32_t type, std::optional<std::string> key) {
    FormField field;
    field.Label = std::move(label);
    field.Type = type;
    field.WellKnownKey = std::move(key);
    return field;
}

struct TemplateCase {
    const char* Name;
    // No value stands for an absent text, kept apart from the empty string so that both ways of
    // having no template are exercised.
    std::optional<std::string> Stored;
    List<FormField> Fields;
    friend void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.Name; }
};

class TemplateFieldsTable : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateFieldsTable, ReadsStoredTemplate) {
    std::optional<std::string_view> text;
    // The view stays unset for an absent text; otherwise it points into the parameter's own
    // string, which outlives the call.
    if (GetParam().Stored) text = *GetParam().Stored;
    EXPECT_EQ(ParseTemplateFields(text), GetParam().Fields);
}

FormField Leader() {
    FormField field = Field("Leader", 7, "organization.leader");
    field.TargetTypeId = 1;
    field.InverseLabel = "Leader of";
    return field;
}

FormField Role() {
    FormField field = Field("Role", 3, "character.role");
    // Choices is a single string that itself holds JSON, so the stored text escapes its inner
    // quotes and the parser must not unpack it into a list.
    field.Choices = R"(["Protagonist","Mentor"])";
    return field;
}

// In the last row Label and Type match no member and are skipped, so only the lower-case label
// counts: the field ends up as Kept with type 0, not 4.
INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateFieldsTable,
    ::testing::Values(
        TemplateCase{"MissingTemplateIsEmptyForm", std::nullopt, std::vector<std::optional<FormField>>{}},
        TemplateCase{"EmptyTextIsEmptyForm", "", std::vector<std::optional<FormField>>{}},
        TemplateCase{"EmptyArray", "[]", std::vector<std::optional<FormField>>{}},
        // The seeds' member order; the names are the fixed camelCase ones even under declared-name options.
        TemplateCase{"SeededFieldsInFormOrder",
                     R"([{"wellKnownKey":"character.aliases","label":"Aliases","type":4,"choices":null,"value":null},)"
                     R"({"wellKnownKey":"character.role","label":"Role","type":3,)"
                     R"("choices":"[\"Protagonist\",\"Mentor\"]","value":null}])",
                     std::vector<std::optional<FormField>>{Field("Aliases", 4, "character.aliases"), Role()}},
        TemplateCase{"ReferenceFieldKeepsTargetKindAndInverseLabel",
                     R"([{"wellKnownKey":"organization.leader","label":"Leader","type":7,"choices":null,)"
                     R"("value":null,"targetTypeId":1,"inverseLabel":"Leader of"}])",
                     std::vector<std::optional<FormField>>{Leader()}},
        TemplateCase{"DeclaredNamesAreUnknownMembers", R"([{"Label":"Aliases","Type":4,"label":"Kept"}])",
                     std::vector<std::optional<FormField>>{Field("Kept", 0, std::nullopt)}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ParseTemplateFields, TextThatIsNotAnArrayFailsWithTheReadersMessage) {
    try {
        ParseTemplateFields(std::string_view(R"({"label":"Aliases"})"));
        // Reached only when nothing was thrown; without it a successful parse would let the test
        // pass.
        FAIL() << "an object was read as a template";
    } catch (const json::JsonError& e) {
        EXPECT_STREQ(e.what(), "Expected StartArray token");
    }
    // Text that breaks off inside a field must fail too; only the error type is held here, not its
    // message.
    EXPECT_THROW(ParseTemplateFields(std::string_view("[{\"label\":")), json::JsonError);
}

}  // namespace
}  // namespace orv::wire
