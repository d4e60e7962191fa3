// Names of the error kinds as tools and tests print them.
#include "json/JsonError.h"

namespace orv::json {

std::string_view ErrorKindName(ErrorKind kind) noexcept {
    switch (kind) {
        case ErrorKind::Argument:
            return "argument";
        case ErrorKind::InvalidOperation:
            return "invalidOperation";
        case ErrorKind::NotSupported:
            return "notSupported";
        case ErrorKind::Format:
            return "format";
        case ErrorKind::ReaderInvalidOperation:
            return "readerInvalidOperation";
        case ErrorKind::ReaderFormat:
            return "readerFormat";
    }
    return "unknown";
}

}  // namespace orv::json
