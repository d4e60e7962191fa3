// Binding a call's argument object to a handler's parameters: services from the container, every other
// parameter from the next member value of the object by position, whatever the members are called.
//
// Each raw value is read by the fixed primitive rules (text, 32/64-bit integers, double, float, bool, date and
// time, enumerations by number) and otherwise by the JSON layer (records, lists, optionals of those).
#pragma once

#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "host/ArgumentScanner.h"
#include "host/BraskOptions.h"
#include "host/HostErrors.h"
#include "host/UnicodeSpace.h"
#include "json/Codec.h"

namespace orv::host {

// What every invoker needs at call time; shared with the builder, so it stays valid after the builder is gone.
struct BindingContext {
    std::shared_ptr<InjectableTypeSet> InjectableTypes;
    std::shared_ptr<ServiceProviderAccessor> ProviderAccessor;
    std::shared_ptr<json::BraskJsonOptions> JsonOptions;

    // The builder's injectable types, plus whatever the host itself put in the container (dialogs, page events,
    // the host object), whose types the builder cannot name.
    bool IsInjectable(std::type_index type) const {
        if (InjectableTypes && InjectableTypes->contains(type)) return true;
        auto provider = ProviderAccessor ? ProviderAccessor->Provider : nullptr;
        return provider && provider->IsRegistered(type);
    }

    std::shared_ptr<void> Resolve(std::type_index type, const std::string& name) const {
        auto provider = ProviderAccessor ? ProviderAccessor->Provider : nullptr;
        if (!provider) throw ServiceResolutionError("No service for type '" + name + "' has been registered.");
        return provider->GetRequiredService(type, name);
    }
};

namespace detail {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Element = T;
};

template <class T>
struct IsStdOptional : std::false_type {};
template <class T>
struct IsStdOptional<std::optional<T>> : std::true_type {
    using Element = T;
};

template <class T>
struct IsStdVector : std::false_type {};
template <class T>
struct IsStdVector<std::vector<T>> : std::true_type {};

// The type a parameter is resolved as when it is a service: U for std::shared_ptr<U>, else the type itself.
template <class V>
struct ServiceTypeOf {
    using Type = V;
};
template <class U>
struct ServiceTypeOf<std::shared_ptr<U>> {
    using Type = std::remove_const_t<U>;
};

}  // namespace detail

// The type's own name, as the binder's messages show it.
template <class T>
std::string ShortTypeName() {
    if constexpr (json::IsKnownType<T>) {
        return json::TypeShortName<T>();
    } else {
        std::string name = TypeDisplayName<T>();
        if (auto angle = name.find('<'); angle != std::string::npos) name.erase(angle);
        if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
        return name;
    }
}

template <class T>
T GetDefaultValue() {
    if constexpr (std::is_enum_v<T>) {
        // Without member names at run time there is no safe zero member to pick.
        throw NotSupportedError("Cannot create default value for type " + ShortTypeName<T>() + " in AOT context");
    } else if constexpr (std::is_default_constructible_v<T>) {
        // Numbers 0, bool false, the zero date, none for optionals and pointers; text, lists and records empty.
        return T{};
    } else {
        throw NotSupportedError("Cannot create default value for type " + ShortTypeName<T>() + " in AOT context");
    }
}

namespace detail {

// All leading and trailing double quotes removed, as the date and enumeration rules read their text.
inline std::string_view StripQuotes(std::string_view raw) {
    while (!raw.empty() && raw.front() == '"') raw.remove_prefix(1);
    while (!raw.empty() && raw.back() == '"') raw.remove_suffix(1);
    return raw;
}

}  // namespace detail

template <class T>
std::optional<T> TryParsePrimitive(std::string_view raw) {
    if constexpr (std::is_same_v<T, std::string>) {
        return DecodeStringArgument(raw);
    } else if constexpr (std::is_same_v<T, bool>) {
        return ParseBoolArgument(raw);
    } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>) {
        auto value = ParseIntegerArgument(raw, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
        return value ? std::optional<T>(static_cast<T>(*value)) : std::nullopt;
    } else if constexpr (std::is_same_v<T, double>) {
        return ParseDoubleArgument(raw);
    } else if constexpr (std::is_same_v<T, float>) {
        return ParseFloatArgument(raw);
    } else if constexpr (std::is_same_v<T, json::DateTime>) {
        auto value = json::DateTime::TryParseIso(TrimWhiteSpace(detail::StripQuotes(raw)));
        if (!value) return std::nullopt;
        // A zone designator gives the instant in local time.
        return value->Kind() == json::DateTimeKind::Utc ? value->ToLocalTime() : *value;
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        auto value = ParseIntegerArgument(TrimWhiteSpace(detail::StripQuotes(raw)),
                                          static_cast<long long>(std::numeric_limits<U>::min()),
                                          static_cast<long long>(std::min<unsigned long long>(
                                              std::numeric_limits<U>::max(), std::numeric_limits<long long>::max())));
        return value ? std::optional<T>(static_cast<T>(*value)) : std::nullopt;
    } else if constexpr (detail::IsStdOptional<T>::value) {
        // An optional primitive takes its primitive's rule; null never gets here.
        using E = typename detail::IsStdOptional<T>::Element;
        if constexpr (std::is_same_v<E, std::string> || std::is_arithmetic_v<E> || std::is_enum_v<E> ||
                      std::is_same_v<E, json::DateTime>) {
            auto value = TryParsePrimitive<E>(raw);
            return value ? std::optional<T>(T(std::move(*value))) : std::nullopt;
        } else {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
}

template <class T>
T DeserializeValue(std::string_view raw, const BindingContext& context) {
    if (raw.empty() || raw == "null") return GetDefaultValue<T>();
    if constexpr (detail::IsSharedPtr<T>::value) {
        using E = std::remove_const_t<typename detail::IsSharedPtr<T>::Element>;
        return std::make_shared<E>(DeserializeValue<E>(raw, context));
    } else {
        if (auto value = TryParsePrimitive<T>(raw)) return std::move(*value);
        std::exception_ptr readerError;
        if constexpr (json::IsKnownType<T>) {
            try {
                return json::Deserialize<T>(raw, *context.JsonOptions);
            } catch (...) {
                readerError = std::current_exception();
            }
        }
        NotSupportedError error("Cannot deserialize type " + ShortTypeName<T>());
        if (!readerError) throw error;
        // The reader's own failure rides along as the inner failure, which development mode shows.
        try {
            std::rethrow_exception(readerError);
        } catch (...) {
            std::throw_with_nested(error);
        }
    }
}

namespace detail {

// Whether a parameter type can be read from the argument object at all; others (abstract or non-movable service
// types that were not registered) fail at call time with the not-supported message.
template <class V>
constexpr bool IsValueBindable() {
    if constexpr (IsSharedPtr<V>::value) {
        return IsValueBindable<std::remove_const_t<typename IsSharedPtr<V>::Element>>();
    } else {
        return !std::is_abstract_v<V> && std::is_move_constructible_v<V> &&
               (json::IsKnownType<V> || std::is_enum_v<V> || std::is_arithmetic_v<V>);
    }
}

// Holds one bound argument and hands it to the handler as the parameter's declared type.
template <class P>
class BoundArgument {
public:
    using Value = std::remove_cvref_t<P>;

    void Set(std::shared_ptr<Value> value) { value_ = std::move(value); }

    decltype(auto) Get() {
        if constexpr (std::is_rvalue_reference_v<P> || !std::is_reference_v<P>) {
            return std::move(*value_);
        } else {
            return static_cast<P>(*value_);
        }
    }

private:
    std::shared_ptr<Value> value_;
};

// Binding state of one call: the raw value table is built on first need, and k counts value parameters so far.
struct BindingCursor {
    std::string_view ArgumentText;
    std::optional<RawValueTable> Table;
    std::size_t NextValue = 0;

    std::string_view Next() {
        if (!Table) Table = ParseJsonToObject(ArgumentText);
        std::size_t k = NextValue++;
        if (k >= Table->size()) {
            throw KeyNotFoundError("The given key 'p" + std::to_string(k) + "' was not present in the dictionary.");
        }
        return (*Table)[k];
    }
};

template <class P>
void BindOne(BoundArgument<P>& slot, BindingCursor& cursor, const BindingContext& context) {
    using V = std::remove_cvref_t<P>;
    using S = typename ServiceTypeOf<V>::Type;
    if (context.IsInjectable(typeid(S))) {
        auto service = std::static_pointer_cast<S>(context.Resolve(typeid(S), TypeDisplayName<S>()));
        if constexpr (IsSharedPtr<V>::value) {
            slot.Set(std::make_shared<V>(std::move(service)));
        } else {
            slot.Set(std::move(service));
        }
        return;
    }
    if constexpr (IsValueBindable<V>()) {
        slot.Set(std::make_shared<V>(DeserializeValue<V>(cursor.Next(), context)));
    } else {
        cursor.Next();
        throw NotSupportedError("Cannot deserialize type " + ShortTypeName<S>());
    }
}

}  // namespace detail

// Binds the parameters in declaration order; the argument text is read only when a value parameter exists.
template <class... Params>
std::tuple<detail::BoundArgument<Params>...> ParseParameters(std::string_view argumentText,
                                                             const BindingContext& context) {
    std::tuple<detail::BoundArgument<Params>...> slots;
    detail::BindingCursor cursor{argumentText, std::nullopt, 0};
    std::apply([&](auto&... slot) { (detail::BindOne(slot, cursor, context), ...); }, slots);
    return slots;
}

}  // namespace orv::host
