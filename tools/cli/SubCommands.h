// The dev CLI's sub-commands: one table of name, handler and one-line help; each handler lives in its own file.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace orv::cli {

// Receives the arguments after the sub-command's name; returns the process exit code.
using SubCommandHandler = int (*)(std::span<const std::string> args);

struct SubCommand {
    std::string_view Name;
    SubCommandHandler Run;
    std::string_view Help;
};

std::span<const SubCommand> SubCommands();

// HostCommands.cpp
int RunCommandsCommand(std::span<const std::string> args);
int RunSessionCommand(std::span<const std::string> args);
int RunInvokeCommand(std::span<const std::string> args);

// WireCommand.cpp
int RunWireCommand(std::span<const std::string> args);

}  // namespace orv::cli
