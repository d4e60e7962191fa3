// Every template command through the bridge, each with its main path and its refusal.
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

class TemplateCommands : public CommandTableTest {};

TEST_F(TemplateCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    const std::string fields = R"([{\"label\":\"Age\",\"type\":0}])";
    // The bridge's writer escapes the quotes inside a text.
    const std::string read = R"([{\u0022label\u0022:\u0022Age\u0022,\u0022type\u0022:0}])";
    const CommandRow rows[] = {
        {"a template of fields is saved for characters", "saveTemplate",
         R"({"request":{"type":1,"content":")" + fields + R"("}})", Is(kOk)},
        {"a template that is not a list is refused", "saveTemplate", R"({"request":{"type":1,"content":"{}"}})",
         Is(R"({"success":false,"message":"Template must be a JSON array of fields"})")},
        {"a save without a request fails", "saveTemplate", R"({"request":null})",
         Fails("The template request is missing")},
        {"the saved template reads back", "getTemplate", R"({"templateId":1})", Is(R"({"content":")" + read + R"("})")},
        {"notes have no template", "getTemplate", R"({"templateId":4})", Is(R"({"content":null})")},
    };
    Run(rows);
}

}  // namespace
}  // namespace orv::testing
