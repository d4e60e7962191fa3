// The tree documents of all locations, organizations and notes, one note's text, and one plot with its events.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "export/delta/QuillDelta.h"
#include "export/world/DynamicFormExporterDocX.h"
#include "wire/records/Location.h"
#include "wire/records/Note.h"
#include "wire/records/Organization.h"
#include "wire/records/Plot.h"
#include "wire/records/PlotEvent.h"

namespace orv::exporting::world {

// Shares the form writer (and so its drawing-id counter, restarted for every document).
class LocationExporterDocX {
public:
    explicit LocationExporterDocX(DynamicFormExporterDocX& forms) : forms_(forms) {}
    std::vector<std::uint8_t> ExportAllToDocx(const wire::List<wire::Location>& locations) const;

private:
    DynamicFormExporterDocX& forms_;
};

class OrganizationExporterDocX {
public:
    explicit OrganizationExporterDocX(DynamicFormExporterDocX& forms) : forms_(forms) {}
    std::vector<std::uint8_t> ExportAllToDocx(const wire::List<wire::Organization>& organizations) const;

private:
    DynamicFormExporterDocX& forms_;
};

// Keeps no state.
class NoteExporter {
public:
    std::vector<std::uint8_t> ExportToDocx(const delta::QuillDelta& content) const;
    // Throws the parse error of a note whose content is no valid delta.
    std::vector<std::uint8_t> ExportAllToDocx(const wire::List<wire::Note>& notes) const;
};

// Keeps no state.
class PlotExporterDocX {
public:
    std::vector<std::uint8_t> ExportToDocx(const std::optional<wire::Plot>& plot,
                                           const wire::List<wire::PlotEvent>& events) const;
};

}  // namespace orv::exporting::world
