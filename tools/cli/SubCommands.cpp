// The table of the dev CLI's sub-commands. A new sub-command adds one row here and its handler in its own file.
#include "tools/cli/SubCommands.h"

#include <array>

namespace orv::cli {

namespace {

constexpr SubCommand kSubCommands[] = {
    {"commands", RunCommandsCommand, "list the registered command names, one per line, in registration order"},
    {"session", RunSessionCommand,
     "read lines NAME<TAB>ARGS from standard input; print STATUS<TAB>TEXT for each (STATUS 0, 1 or -)"},
    {"invoke", RunInvokeCommand, "invoke NAME [ARGS]: one call; print its text; exit 0 for status 0, 1 for status 1"},
    {"wire", RunWireCommand,
     "wire TYPE [--in camel|snake|kebab|declared] [--ci] [--out camel|snake|kebab|declared]; wire --types"},
};

}  // namespace

std::span<const SubCommand> SubCommands() {
    return kSubCommands;
}

}  // namespace orv::cli
