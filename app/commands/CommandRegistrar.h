// Writes a command group as one table of (name, handler) rows that registers every row in order.
//
//     return RegisterCommands(builder,
//         Function("getAppVersion", [] { return AppVersionResult{...}; }),
//         Action("confirmClose", [](Brask& host) { ... }));
#pragma once

#include <string>
#include <utility>

#include "host/BraskBuilder.h"

namespace orv::app {

template <class F>
struct FunctionRow {
    const char* Name;
    F Handler;
    void AddTo(host::BraskBuilder& builder) && { builder.AddFunction(Name, std::move(Handler)); }
};

template <class F>
struct ActionRow {
    const char* Name;
    F Handler;
    void AddTo(host::BraskBuilder& builder) && { builder.AddAction(Name, std::move(Handler)); }
};

// A command whose handler answers a value (or a task of one).
template <class F>
FunctionRow<F> Function(const char* name, F handler) {
    return {name, std::move(handler)};
}

// A command whose handler answers nothing.
template <class F>
ActionRow<F> Action(const char* name, F handler) {
    return {name, std::move(handler)};
}

template <class... Rows>
host::BraskBuilder& RegisterCommands(host::BraskBuilder& builder, Rows... rows) {
    (std::move(rows).AddTo(builder), ...);
    return builder;
}

}  // namespace orv::app
