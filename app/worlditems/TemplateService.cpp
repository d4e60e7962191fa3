// Field templates: read as stored, checked before they are stored.
#include "app/worlditems/TemplateService.h"

#include <set>

#include "json/Codec.h"
#include "wire/contracts/FieldTemplateText.h"
#include "wire/contracts/WorldItemEnums.h"

namespace orv::app {

namespace {

// Labels collide in storage by the NOCASE collation, which folds ASCII letters only.
std::string FoldAsciiCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

}  // namespace

TemplateService::TemplateService(std::shared_ptr<storage::TemplateRepository> templates)
    : templates_(std::move(templates)) {}

wire::TemplateResult TemplateService::GetTemplate(std::int32_t templateId) const {
    wire::TemplateResult result;
    result.Content = templates_->GetByType(templateId);
    return result;
}

wire::FunctionResult TemplateService::SaveTemplate(std::int32_t templateId,
                                                   const std::optional<std::string>& content) const {
    if (content) {
        if (auto refusal = CheckTemplateText(*content)) return wire::MakeFunctionResult(false, std::move(refusal));
    }
    templates_->Save(templateId, content);
    return wire::MakeFunctionResult(true);
}

std::optional<std::string> TemplateService::CheckTemplateText(std::string_view text) {
    wire::List<wire::FormField> fields;
    try {
        // Read exactly as a create reads it, so what passes here is what a create accepts.
        fields = json::Deserialize<wire::List<wire::FormField>>(text, json::DefaultOptions());
    } catch (const std::exception&) {
        return kTemplateNotAList;
    }
    if (!fields) return kTemplateNotAList;
    std::set<std::string> labels;
    for (const auto& field : *fields) {
        if (!field) return kTemplateNotAList;
        if (!field->Label || field->Label->empty()) return kTemplateFieldWithoutLabel;
        if (field->Type < 0 || field->Type > static_cast<std::int32_t>(wire::FieldType::ReferenceMultiple)) {
            return kTemplateTypeOutOfRange;
        }
        if (!labels.insert(FoldAsciiCase(*field->Label)).second) return kTemplateDuplicateLabel;
    }
    return std::nullopt;
}

}  // namespace orv::app
