// orrinvale-cli: the application's host configuration without a window, for development and tests.
#include <iostream>
#include <string>
#include <vector>

#include "tools/cli/SubCommands.h"

namespace {

// The first argument picks a row from the sub-command table, and that handler's return value
// becomes the exit code. The help text is built from the same table, so a new row shows up in
// both.
int Usage(std::ostream& out, int exitCode) {
    out << "usage: orrinvale-cli SUBCOMMAND [ARGS...]\n\n";
    for (const auto& command : orv::cli::SubCommands()) out << "  " << command.Name << "\t" << command.Help << "\n";
    out << "\nNative dialogs answer from ORRINVALE_CLI_DIALOG: a JSON array of paths (null for cancel), in order.\n";
    out << "The update check takes its feed, CA file and install folder from ORRINVALE_CLI_UPDATE_FEED,\n"
           "ORRINVALE_CLI_UPDATE_CA_FILE and ORRINVALE_CLI_UPDATE_ROOT.\n";
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Asking for help prints to standard output with 0, while a missing or unknown sub-command
    // prints to the error stream with 2.
    if (args.empty()) return Usage(std::cerr, 2);
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") return Usage(std::cout, 0);
    for (const auto& command : orv::cli::SubCommands()) {
        // The handler gets a view into args, which stays alive until it returns.
        if (command.Name == args[0]) return command.Run(std::span<const std::string>(args).subspan(1));
    }
    std::cerr << "orrinvale-cli: unknown sub-command '" << args[0] << "'\n";
    return Usage(std::cerr, 2);
}
