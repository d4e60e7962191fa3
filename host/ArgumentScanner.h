// The light scanner that cuts a call's argument object into the raw texts of its member values, by position.
//
// It is deliberately not a JSON parser: member names are skipped unread, and each value is cut out whole (a string
// literal with its quotes, an object or array with its brackets, a scalar up to the next delimiter) so that
// structured values reach the JSON reader exactly as the page wrote them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::host {

// Raw member values in the order they stand in the argument object; entry k is the value the binder calls "p<k>".
using RawValueTable = std::vector<std::string_view>;

// Index just past the literal's closing quote; std::nullopt when the literal is not closed.
// A quote is escaped when it follows an odd number of consecutive backslashes.
std::optional<std::size_t> EndOfStringLiteral(std::string_view text, std::size_t openingQuote);

// Fails with ArgumentError "Invalid JSON object" unless the text, trimmed, is empty, "{}" or a braced object.
// The views point into `argumentText`.
RawValueTable ParseJsonToObject(std::string_view argumentText);

// Index just after the next ':' outside string literals, or the text's length.
std::size_t SkipToValue(std::string_view text, std::size_t start);

// Cuts out the raw value at `position` (after white space) and moves `position` just past it.
std::string_view ExtractRawJsonValue(std::string_view text, std::size_t& position);

// The fixed parsing rules for primitive parameters. Each returns std::nullopt when the raw text does not fit,
// so the caller can pass it on to the JSON reader.
std::optional<std::string> DecodeStringArgument(std::string_view raw);
std::optional<long long> ParseIntegerArgument(std::string_view raw, long long min, long long max);
std::optional<double> ParseDoubleArgument(std::string_view raw);
std::optional<float> ParseFloatArgument(std::string_view raw);
std::optional<bool> ParseBoolArgument(std::string_view raw);

}  // namespace orv::host
