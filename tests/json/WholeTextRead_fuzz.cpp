// Fuzzes the whole-text read: any input must either give a value whose written text reads back the same, or fail
// with a JsonError, and read alike on both string scan paths; nothing else (crashes, other exceptions, hangs) is
// acceptable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/json/TestRecords.h"

namespace {

using namespace orv::json;

template <class T>
void RoundTrip(std::string_view text, const BraskJsonOptions& options) {
    T value;
    try {
        value = Deserialize<T>(text, options);
    } catch (const JsonError&) {
        return;
    }
    std::string written = Serialize(value, options);
    // What the writer produced must read back to the same text.
    if (Serialize(Deserialize<T>(written, options), options) != written) std::abort();
}

// Every token of the first value with its string value, or the error it ends with, as one scan path reads it.
std::string TokenTrace(std::string_view text, ScanPath path) {
    std::string trace;
    try {
        JsonReader reader(text, path);
        while (reader.Read()) {
            trace += TokenTypeName(reader.Token());
            trace += ':';
            trace += reader.RawValue();
            if (reader.Token() == TokenType::String || reader.Token() == TokenType::PropertyName) {
                trace += '=';
                trace += reader.GetString();
            }
            trace += '\n';
        }
    } catch (const JsonError& e) {
        trace += e.what();
    }
    return trace;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the options so that every naming form and case-insensitive matching get exercised.
    BraskJsonOptions options{data[0] & 3, (data[0] & 4) != 0, (data[0] & 8) != 0, false};
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        JsonReader reader(text);
        reader.Read();
        reader.Skip();
    } catch (const JsonError&) {
    }
    // The two ways of scanning strings must read every text alike, errors included.
    if (TokenTrace(text, ScanPath::Vector) != TokenTrace(text, ScanPath::Portable)) std::abort();
    RoundTrip<std::optional<orv::json::test::Everything>>(text, options);
    RoundTrip<List<orv::json::test::Inner>>(text, options);
    RoundTrip<std::optional<SingleInstanceMessage>>(text, options);
    return 0;
}
