// The table of book exporters by format and file type.
#include "app/export/ExporterFactory.h"

#include <string>

#include "export/manuscript/ManuscriptExporterDocX.h"
#include "export/request/ExportErrors.h"
#include "selfpublish/docx/SelfPublishExporterDocX.h"
#include "selfpublish/epub/SelfPublishExporterEpub.h"
#include "selfpublish/manuscript/ManuscriptExporterPdf.h"
#include "selfpublish/printpdf/SelfPublishExporterPdf.h"
#include "wire/contracts/ExportEnums.h"

namespace orv::app {
namespace {

using wire::ExportFileType;

// Creates book and world exporters the first time they are asked for, keeps each in a member of
// the factory and hands out references to it. The public getters hold lock_ while they choose and
// create, and let go of it on return, so the lock covers creation but not the rendering done
// through the reference. A reference is good only as long as the factory lives.
std::string FileTypeName(std::int32_t fileType) {
    switch (static_cast<ExportFileType>(fileType)) {
        case ExportFileType::Pdf:
            return "Pdf";
        case ExportFileType::Docx:
            return "Docx";
        case ExportFileType::Epub:
            return "Epub";
    }
    // A number without a case above is spelled in decimal, so the error text still tells which
    // value was asked for.
    return std::to_string(fileType);
}

}  // namespace

// Only StandardManuscript is tested by name; any other format number falls through to the
// self-publish choices below.
exporting::IBookExporter& ExporterFactory::GetBookExporter(std::int32_t exportFormat, std::int32_t fileType) {
    std::lock_guard guard(lock_);
    const auto type = static_cast<ExportFileType>(fileType);
    if (static_cast<wire::ExportFormat>(exportFormat) == wire::ExportFormat::StandardManuscript) {
        if (type == ExportFileType::Docx) {
            if (!manuscriptDocx_) manuscriptDocx_ = std::make_unique<exporting::manuscript::ManuscriptExporterDocX>();
            return *manuscriptDocx_;
        }
        if (type == ExportFileType::Pdf) {
            if (!manuscriptPdf_) manuscriptPdf_ = std::make_unique<selfpublish::manuscript::ManuscriptExporterPdf>();
            return *manuscriptPdf_;
        }
        // Epub ends here for a manuscript: "Manuscript export does not support file type Epub."
        throw exporting::NotSupportedError("Manuscript export does not support file type " + FileTypeName(fileType) +
                                           ".");
    }
    if (type == ExportFileType::Docx) {
        if (!selfPublishDocx_) selfPublishDocx_ = std::make_unique<selfpublish::docx::SelfPublishExporterDocX>();
        return *selfPublishDocx_;
    }
    if (type == ExportFileType::Epub) {
        if (!selfPublishEpub_) selfPublishEpub_ = std::make_unique<selfpublish::epub::SelfPublishExporterEpub>();
        return *selfPublishEpub_;
    }
    if (type == ExportFileType::Pdf) {
        if (!selfPublishPdf_) selfPublishPdf_ = std::make_unique<selfpublish::printpdf::SelfPublishExporterPdf>();
        return *selfPublishPdf_;
    }
    throw exporting::NotSupportedError("Self-publish export does not support file type " + FileTypeName(fileType) +
                                       ".");
}

exporting::world::DynamicFormExporterDocX& ExporterFactory::GetDynamicFormExporter() {
    std::lock_guard guard(lock_);
    return DynamicForm();
}

exporting::world::LocationExporterDocX& ExporterFactory::GetLocationExporter() {
    std::lock_guard guard(lock_);
    // Calls DynamicForm() and not GetDynamicFormExporter(), because lock_ is already held and a
    // std::mutex must not be locked twice by one thread.
    if (!locations_) locations_ = std::make_unique<exporting::world::LocationExporterDocX>(DynamicForm());
    return *locations_;
}

exporting::world::OrganizationExporterDocX& ExporterFactory::GetOrganizationExporter() {
    std::lock_guard guard(lock_);
    if (!organizations_) organizations_ = std::make_unique<exporting::world::OrganizationExporterDocX>(DynamicForm());
    return *organizations_;
}

// Takes no lock itself, so that getters already holding lock_ can call it; a new caller has to
// lock first.
exporting::world::DynamicFormExporterDocX& ExporterFactory::DynamicForm() {
    if (!dynamicForm_) dynamicForm_ = std::make_unique<exporting::world::DynamicFormExporterDocX>();
    return *dynamicForm_;
}

}  // namespace orv::app
