// The table of registered commands: name to invoker and result type, kept in registration order.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/Task.h"
#include "json/BraskJsonOptions.h"

namespace orv::host {

// A handler's result with its type erased; writes itself as JSON with the caller's options.
class CommandValue {
public:
    using Writer = std::function<std::string(const json::BraskJsonOptions&)>;
    explicit CommandValue(Writer write) : write_(std::move(write)) {}
    std::string Write(const json::BraskJsonOptions& options) const { return write_(options); }

private:
    Writer write_;
};

// No value (an action, or a handler that returned none) is std::nullopt.
using CommandResult = std::optional<CommandValue>;
using CommandInvoker = std::function<Task<CommandResult>(std::string_view argumentText)>;

struct CommandInfo {
    CommandInvoker Invoker;
    // Full dotted name of the handler's result type (the task's value type for asynchronous handlers); none for
    // handlers that return nothing.
    std::optional<std::string> ResultType;
};

// Names compare as exact byte sequences. Registering a name again replaces its entry in place.
class CommandTable {
public:
    void Set(const std::string& name, CommandInfo info);
    const CommandInfo* Find(std::string_view name) const;
    // Names in the order they were first registered.
    const std::vector<std::string>& Names() const { return names_; }
    std::size_t Size() const { return names_.size(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, CommandInfo, Hash, std::equal_to<>> entries_;
    std::vector<std::string> names_;
};

}  // namespace orv::host
