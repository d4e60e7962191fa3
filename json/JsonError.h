// The one exception type of the JSON layer: an error kind plus the exact message callers may show.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace orv::json {

// Kinds mirror the failure classes the bridge and the tools tell apart. The reader's own kinds are kept apart
// from the layer's so that a wrong token type ("readerInvalidOperation") is not confused with a misused writer
// ("invalidOperation"), and a number out of range ("readerFormat") not with malformed JSON text ("format").
enum class ErrorKind {
    Argument,                // a value the writer refuses (NaN, infinity)
    InvalidOperation,        // a writer used out of order, nesting too deep while writing
    NotSupported,            // a type the layer does not know (runtime catalogue)
    Format,                  // malformed JSON text, "Expected StartObject token", cycles
    ReaderInvalidOperation,  // a token of the wrong kind for the value asked for
    ReaderFormat,            // a number or date text that does not fit the value asked for
};

// The stable lower-camel name of a kind ("argument", "invalidOperation", ..., "readerFormat").
std::string_view ErrorKindName(ErrorKind kind) noexcept;

class JsonError : public std::runtime_error {
public:
    JsonError(ErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    ErrorKind Kind() const noexcept { return kind_; }

private:
    ErrorKind kind_;
};

}  // namespace orv::json
