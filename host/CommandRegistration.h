// Turning typed handlers into invokers: parameter and result types are read off the handler by templates.
//
// A handler is any callable of 0 to 8 parameters. Its result decides the form:
//   void             no result: the reply carries no value;
//   Task<X>          asynchronous: binding and the call run now, the value follows when the task completes;
//   X                a value, written as JSON when the reply goes out.
// A std::optional or std::shared_ptr result that is empty counts as no value. X must be a type the JSON layer
// knows, so that every reply is JSON from our own writer.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "host/ArgumentBinder.h"
#include "host/CommandTable.h"
#include "host/Task.h"
#include "json/Codec.h"

namespace orv::host {

namespace detail {

template <class... A>
struct ParameterList {
    static constexpr std::size_t Count = sizeof...(A);
};

template <class F>
struct CallableTraits : CallableTraits<decltype(&std::remove_cvref_t<F>::operator())> {};
template <class R, class... A>
struct CallableTraits<R (*)(A...)> {
    using Result = R;
    using Parameters = ParameterList<A...>;
};
template <class R, class... A>
struct CallableTraits<R(A...)> : CallableTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...) const> : CallableTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...)> : CallableTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...) const noexcept> : CallableTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...) noexcept> : CallableTraits<R (*)(A...)> {};

template <class X>
CommandResult WrapResult(X value) {
    static_assert(json::IsKnownType<X>, "a command's result must be a type the JSON layer writes");
    if constexpr (IsStdOptional<X>::value || IsSharedPtr<X>::value) {
        if (!value) return std::nullopt;
    }
    auto held = std::make_shared<X>(std::move(value));
    return CommandValue([held](const json::BraskJsonOptions& options) { return json::Serialize(*held, options); });
}

template <class X>
std::optional<std::string> ResultTypeName() {
    if constexpr (std::is_void_v<X>) {
        return std::nullopt;
    } else {
        return json::TypeFullName<X>();
    }
}

template <class F, class... A>
decltype(auto) CallBound(F& handler, std::string_view argumentText, const BindingContext& context,
                         ParameterList<A...>*) {
    auto bound = ParseParameters<A...>(argumentText, context);
    return std::apply([&](auto&... slot) -> decltype(auto) { return handler(slot.Get()...); }, bound);
}

template <class F>
using ResultOf = typename CallableTraits<F>::Result;
template <class F>
using ParametersOf = typename CallableTraits<F>::Parameters;

template <class F>
CommandInvoker MakeInvoker(F handler, std::shared_ptr<const BindingContext> context) {
    using R = std::remove_cvref_t<ResultOf<F>>;
    static_assert(ParametersOf<F>::Count <= 8, "a command handler takes at most 8 parameters");
    auto call = [handler = std::move(handler), context](std::string_view argumentText) mutable -> decltype(auto) {
        return CallBound(handler, argumentText, *context, static_cast<ParametersOf<F>*>(nullptr));
    };
    if constexpr (std::is_void_v<R>) {
        return [call](std::string_view argumentText) mutable -> Task<CommandResult> {
            call(argumentText);
            return Task<CommandResult>::FromValue(std::nullopt);
        };
    } else if constexpr (IsTask<R>::value) {
        using X = typename R::ValueType;
        return [call](std::string_view argumentText) mutable -> Task<CommandResult> {
            // A failure in binding or in the handler's synchronous part fails the invoker's task.
            R handlerTask;
            try {
                handlerTask = call(argumentText);
            } catch (...) {
                return Task<CommandResult>::FromException(std::current_exception());
            }
            TaskSource<CommandResult> source;
            handlerTask.ContinueWith([handlerTask, source]() mutable {
                try {
                    if constexpr (std::is_void_v<X>) {
                        handlerTask.Get();
                        source.SetValue(std::nullopt);
                    } else {
                        source.SetValue(WrapResult<X>(handlerTask.Get()));
                    }
                } catch (...) {
                    source.SetException(std::current_exception());
                }
            });
            return source.GetTask();
        };
    } else {
        return [call](std::string_view argumentText) mutable -> Task<CommandResult> {
            return Task<CommandResult>::FromValue(WrapResult<R>(call(argumentText)));
        };
    }
}

}  // namespace detail

}  // namespace orv::host
