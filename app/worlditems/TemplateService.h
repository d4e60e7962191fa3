// Reads and replaces the field templates that new characters, magic systems, locations and organizations start
// with; a text is checked before it is stored, so a bad template cannot break every later create.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/ServiceProvider.h"
#include "storage/repositories/TemplateRepository.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/contracts/TemplateResult.h"

namespace orv::app {

inline constexpr const char* kTemplateNotAList = "Template must be a JSON array of fields";
inline constexpr const char* kTemplateFieldWithoutLabel = "Every template field needs a label";
inline constexpr const char* kTemplateDuplicateLabel = "Template field labels must be unique";
inline constexpr const char* kTemplateTypeOutOfRange = "Template field type must be between 0 and 8";

class TemplateService {
public:
    using Inject = host::ServiceList<storage::TemplateRepository>;

    explicit TemplateService(std::shared_ptr<storage::TemplateRepository> templates);

    wire::TemplateResult GetTemplate(std::int32_t templateId) const;
    // Null stores an empty form. Any other text must be a JSON array of field objects, each with a label, the labels
    // unique without regard to case and the types 0 to 8; otherwise the stored template stays as it was.
    wire::FunctionResult SaveTemplate(std::int32_t templateId, const std::optional<std::string>& content) const;

    // The refusal's message, or nothing for a text that new items can be made from.
    static std::optional<std::string> CheckTemplateText(std::string_view text);

private:
    std::shared_ptr<storage::TemplateRepository> templates_;
};

}  // namespace orv::app
