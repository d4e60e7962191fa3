// Hands out the one cached exporter of each kind, by export format and file type.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "export/request/IBookExporter.h"

namespace orv::app {

class ExporterFactory {
public:
    // Throws exporting::NotSupportedError for a combination no exporter serves, and for a file type whose writer
    // this build does not have yet.
    exporting::IBookExporter& GetBookExporter(std::int32_t exportFormat, std::int32_t fileType);

private:
    std::mutex lock_;
    std::unique_ptr<exporting::IBookExporter> manuscriptDocx_;
};

}  // namespace orv::app
