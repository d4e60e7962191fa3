// Field templates on a real application database: texts that new items cannot be made from are refused before
// they are stored, and a saved template shapes the next item of its kind.
#include "app/worlditems/TemplateService.h"

#include <gtest/gtest.h>

#include "WorldItemsTestWorld.h"
#include "app/worlditems/CharacterService.h"

namespace orv::app {
namespace {

using orv::testing::WorldItemsTestWorld;

// Saves templates through the service and looks at the effect twice: in what GetTemplate returns,
// and in the form an item gets when it is created. Refused texts must leave the seeded template in
// place, and an accepted one applies only to its kind and only to items created afterwards. Kind 0
// belongs to the characters, which is why CharacterService is used to observe it.
TEST(TemplateService, BadTemplateTextsAreRefusedAndTheStoredTemplateStays) {
    WorldItemsTestWorld world;
    TemplateService templates(world.templates);
    const auto seeded = templates.GetTemplate(0).Content;
    ASSERT_TRUE(seeded);

    const std::pair<const char*, const char*> cases[] = {
        {"not JSON", kTemplateNotAList},
        {"", kTemplateNotAList},
        {R"({"label":"Age","type":0})", kTemplateNotAList},
        {R"([null])", kTemplateNotAList},
        {R"([1, 2])", kTemplateNotAList},
        {R"([{"label":"Age","type":"zero"}])", kTemplateNotAList},
        {R"([{"type":0}])", kTemplateFieldWithoutLabel},
        {R"([{"label":"","type":0}])", kTemplateFieldWithoutLabel},
        {R"([{"label":"Age","type":0},{"label":"AGE","type":1}])", kTemplateDuplicateLabel},
        {R"([{"label":"Age","type":9}])", kTemplateTypeOutOfRange},
        {R"([{"label":"Age","type":-1}])", kTemplateTypeOutOfRange},
    };
    // The stored text is compared after every case, so a refused text that was saved all the same
    // is reported under its own trace. "Age" and "AGE" count as one label, and an empty label
    // counts as none.
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        const auto result = templates.SaveTemplate(0, std::string(text));
        EXPECT_FALSE(result.Success);
        EXPECT_EQ(result.Message, message);
        EXPECT_EQ(templates.GetTemplate(0).Content, seeded);
    }
}

TEST(TemplateService, ASavedTemplateShapesTheNextItemsOfItsKindOnly) {
    WorldItemsTestWorld world;
    TemplateService templates(world.templates);
    auto characters = world.Make<CharacterService>();
    // Created before the template changes, so that its form can be compared afterwards.
    const auto before = *characters.Create("Before");

    const std::string text = R"([{"label":"Age","type":0},{"label":"Oath","type":1,"wellKnownKey":"x.oath"}])";
    ASSERT_TRUE(templates.SaveTemplate(0, text).Success);
    // The text comes back exactly as it was sent, not rewritten from the parsed fields.
    EXPECT_EQ(templates.GetTemplate(0).Content, text);
    // Kind 3 still has its seeded organization template, and a number without a kind, such as 9,
    // gives no content.
    EXPECT_EQ(templates.GetTemplate(3).Content->find("organization.rivals") != std::string::npos, true);
    EXPECT_FALSE(templates.GetTemplate(9).Content);

    const auto after = *characters.Create("After");
    ASSERT_EQ(after.Fields->size(), 2u);
    EXPECT_EQ((*after.Fields)[1]->WellKnownKey, "x.oath");
    // The template is copied into an item at creation, so the earlier character keeps its seven
    // fields.
    EXPECT_EQ(characters.Get(before.Id)->Fields->size(), 7u);

    // Null is an empty form.
    ASSERT_TRUE(templates.SaveTemplate(0, std::nullopt).Success);
    EXPECT_TRUE(characters.Create("Bare")->Fields->empty());
}

}  // namespace
}  // namespace orv::app
