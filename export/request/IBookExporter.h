// What every book exporter offers: one request in, the finished document's bytes out.
#pragma once

#include <cstdint>
#include <vector>

#include "export/request/ExportRequest.h"

namespace orv::exporting {

// One cached instance serves every export of its kind, one export at a time: an implementation resets any
// per-document state at the start of Export.
class IBookExporter {
public:
    virtual ~IBookExporter() = default;
    virtual std::vector<std::uint8_t> Export(const ExportRequest& request) = 0;
};

}  // namespace orv::exporting
