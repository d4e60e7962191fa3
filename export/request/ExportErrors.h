// The kinds of failure an export reports; their messages reach the page as they are.
#pragma once

#include "base/Errors.h"

namespace orv::exporting {

// A combination of options that no exporter serves (a manuscript as EPUB).
using NotSupportedError = base::NotSupportedError;

// A file the export needs and cannot find (an ornament, a font).
using FileNotFoundError = base::NotFoundError;

// Writing the finished document failed; the destination keeps what it held before.
using ExportIoError = base::IoError;

}  // namespace orv::exporting
