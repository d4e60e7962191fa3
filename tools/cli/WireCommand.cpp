// The dev CLI's "wire" sub-command: one value of a registered record or list type, read and written back.
#include <iostream>

#include "tools/cli/SubCommands.h"
#include "wire/WireTool.h"

namespace orv::cli {

int RunWireCommand(std::span<const std::string> args) {
    return wire::RunWireTool(args, std::cin, std::cout, std::cerr);
}

}  // namespace orv::cli
