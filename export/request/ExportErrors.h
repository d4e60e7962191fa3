// The kinds of failure an export reports; their messages reach the page as they are.
#pragma once

#include <stdexcept>

namespace orv::exporting {

// A combination of options that no exporter serves (a manuscript as EPUB).
class NotSupportedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file the export needs and cannot find (an ornament, a font).
class FileNotFoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writing the finished document failed; the destination keeps what it held before.
class ExportIoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace orv::exporting
