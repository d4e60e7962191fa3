// Hands out the one cached exporter of each kind, by export format and file type.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "export/request/IBookExporter.h"
#include "export/world/DynamicFormExporterDocX.h"
#include "export/world/WorldTreeExporters.h"

namespace orv::app {

class ExporterFactory {
public:
    // Throws exporting::NotSupportedError for a combination no exporter serves.
    exporting::IBookExporter& GetBookExporter(std::int32_t exportFormat, std::int32_t fileType);
    // One form writer for every world export; its drawing-id counter makes it one document at a time.
    exporting::world::DynamicFormExporterDocX& GetDynamicFormExporter();
    // Both share the form writer above.
    exporting::world::LocationExporterDocX& GetLocationExporter();
    exporting::world::OrganizationExporterDocX& GetOrganizationExporter();

private:
    // Under lock_.
    exporting::world::DynamicFormExporterDocX& DynamicForm();

    std::mutex lock_;
    std::unique_ptr<exporting::IBookExporter> manuscriptDocx_;
    std::unique_ptr<exporting::IBookExporter> selfPublishDocx_;
    std::unique_ptr<exporting::IBookExporter> selfPublishEpub_;
    std::unique_ptr<exporting::IBookExporter> manuscriptPdf_;
    std::unique_ptr<exporting::IBookExporter> selfPublishPdf_;
    std::unique_ptr<exporting::world::DynamicFormExporterDocX> dynamicForm_;
    std::unique_ptr<exporting::world::LocationExporterDocX> locations_;
    std::unique_ptr<exporting::world::OrganizationExporterDocX> organizations_;
};

}  // namespace orv::app
