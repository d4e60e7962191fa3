// The "wire" developer tool: reads one JSON value of a registered type and writes it back under chosen options.
//
//   orrinvale-cli wire Orrinvale.DataAccess.SQLite.Book --in camel --out declared < book.json
//   orrinvale-cli wire list:Orrinvale.DataAccess.SQLite.Book --ci < books.json
//   orrinvale-cli wire --types
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace orv::wire {

// The one-line help of the sub-command.
inline constexpr const char* kWireToolHelp =
    "wire TYPE [--in camel|snake|kebab|declared] [--ci] [--out camel|snake|kebab|declared] | wire --types";

// Runs the tool with the arguments that follow "wire". Prints the value written back and returns 0; on a read
// or write error prints "<kind>: <message>" (kinds as the JSON layer names them) to err and returns 1; on a usage
// error prints the usage to err and returns 2. Both naming options default to camel, the bridge's.
int RunWireTool(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace orv::wire
