// The "wire" developer tool: reads one JSON value of a registered type and writes it back under chosen options.
#include "wire/WireTool.h"

#include <istream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string_view>

#include "json/Catalogue.h"
#include "json/HostRecords.h"
#include "json/JsonError.h"
#include "wire/WireCatalogue.h"

namespace orv::wire {

namespace {

// Parses the command line into two separate option sets, one for reading and one for writing, then
// passes the whole input through the catalogue's round trip. Both sets start from the host
// options, so a flag changes only its own side. PolicyNamed supplies the numbers stored in
// NamingPolicy, and an empty result, not 0, means an unknown name, because 0 is camel.
std::optional<int> PolicyNamed(std::string_view name) {
    if (name == "camel") return 0;
    if (name == "snake") return 1;
    if (name == "kebab") return 2;
    if (name == "declared") return 3;
    return std::nullopt;
}

int Usage(std::ostream& err, std::string_view problem) {
    err << problem << "\nusage: orrinvale-cli " << kWireToolHelp << '\n';
    return 2;
}

}  // namespace

int RunWireTool(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err) {
    EnsureWireTypesRegistered();
    if (args.size() == 1 && args[0] == "--types") {
        for (const std::string& name : json::TypeCatalogue::Names()) out << name << '\n';
        return 0;
    }
    // A type name must come first, so "--types" followed by anything else also ends here.
    if (args.empty() || args[0].starts_with("--")) return Usage(err, "missing type name");

    json::BraskJsonOptions read = json::HostOptions();
    json::BraskJsonOptions write = json::HostOptions();
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--ci") {
            read.PropertyNameCaseInsensitive = true;
        } else if (arg == "--in" || arg == "--out") {
            // A flag in last place has no value to look up and gives the same usage error as an
            // unknown policy name.
            std::optional<int> policy = i + 1 < args.size() ? PolicyNamed(args[i + 1]) : std::nullopt;
            if (!policy) return Usage(err, "expected camel, snake, kebab or declared after " + arg);
            (arg == "--in" ? read : write).NamingPolicy = *policy;
            // Steps over the policy name just used, which would otherwise be refused as an unknown
            // option.
            ++i;
        } else {
            return Usage(err, "unknown option " + arg);
        }
    }

    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        // The round trip finishes before anything is printed, so a JsonError leaves out empty.
        out << json::TypeCatalogue::RoundTrip(args[0], text, read, write) << '\n';
        return 0;
    } catch (const json::JsonError& e) {
        err << json::ErrorKindName(e.Kind()) << ": " << e.what() << '\n';
        return 1;
    }
}

}  // namespace orv::wire
