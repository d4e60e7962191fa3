// The service container: registrations collected by the builder, resolution by type for command handlers.
//
// A service type is constructed by the container in the first way it offers:
//   1. a nested `using Inject = orv::host::ServiceList<A, B>;` - the constructor takes std::shared_ptr<A>,
//      std::shared_ptr<B>, each resolved from the container;
//   2. a constructor taking `orv::host::ServiceProvider&`;
//   3. a default constructor.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "host/HostErrors.h"

namespace orv::host {

template <class... Services>
struct ServiceList {};

class ServiceProvider;

enum class ServiceLifetime { Singleton, Transient };

using ServiceFactory = std::function<std::shared_ptr<void>(ServiceProvider&)>;

struct ServiceDescriptor {
    std::type_index ServiceType;
    std::string ServiceTypeName;
    ServiceLifetime Lifetime;
    // Either a ready instance (singletons given as objects) or a factory.
    std::shared_ptr<void> Instance;
    ServiceFactory Factory;
};

// Demangled once per type: binding asks for the name on every call, for the message of a missing service.
template <class T>
const std::string& TypeDisplayName() {
    static const std::string name = Demangle(typeid(T).name());
    return name;
}

namespace detail {

template <class T, class = void>
struct HasInjectList : std::false_type {};
template <class T>
struct HasInjectList<T, std::void_t<typename T::Inject>> : std::true_type {};

template <class T, class... Deps>
std::shared_ptr<T> ConstructWith(ServiceProvider& provider, ServiceList<Deps...>*);

}  // namespace detail

template <class T>
std::shared_ptr<T> ConstructService(ServiceProvider& provider) {
    if constexpr (detail::HasInjectList<T>::value) {
        return detail::ConstructWith<T>(provider, static_cast<typename T::Inject*>(nullptr));
    } else if constexpr (std::is_constructible_v<T, ServiceProvider&>) {
        return std::make_shared<T>(provider);
    } else {
        static_assert(std::is_default_constructible_v<T>,
                      "a service needs an Inject list, a ServiceProvider& constructor or a default constructor");
        return std::make_shared<T>();
    }
}

class ServiceCollection {
public:
    template <class T>
    void AddTransient() {
        Add<T>(ServiceLifetime::Transient, nullptr, &Construct<T>);
    }

    template <class T>
    void AddSingleton() {
        Add<T>(ServiceLifetime::Singleton, nullptr, &Construct<T>);
    }

    template <class T>
    void AddSingletonInstance(std::shared_ptr<T> instance) {
        Add<T>(ServiceLifetime::Singleton, std::shared_ptr<T>(std::move(instance)), nullptr);
    }

    template <class TService, class TImplementation>
    void AddSingletonAs() {
        static_assert(std::is_base_of_v<TService, TImplementation>);
        Add<TService>(ServiceLifetime::Singleton, nullptr, [](ServiceProvider& p) -> std::shared_ptr<void> {
            return std::shared_ptr<TService>(ConstructService<TImplementation>(p));
        });
    }

    // A singleton made by the given factory on first use.
    template <class T>
    void AddSingletonFactory(std::function<std::shared_ptr<T>(ServiceProvider&)> factory) {
        Add<T>(ServiceLifetime::Singleton, nullptr,
               [factory = std::move(factory)](ServiceProvider& p) -> std::shared_ptr<void> {
                   return std::shared_ptr<T>(factory(p));
               });
    }

    const std::vector<ServiceDescriptor>& Descriptors() const { return descriptors_; }

private:
    template <class T>
    static std::shared_ptr<void> Construct(ServiceProvider& provider) {
        return ConstructService<T>(provider);
    }

    template <class T>
    void Add(ServiceLifetime lifetime, std::shared_ptr<void> instance, ServiceFactory factory) {
        descriptors_.push_back(
            ServiceDescriptor{typeid(T), TypeDisplayName<T>(), lifetime, std::move(instance), std::move(factory)});
    }

    std::vector<ServiceDescriptor> descriptors_;
};

class ServiceProvider {
public:
    // Takes a snapshot of the registrations; for a type registered more than once the last registration wins.
    explicit ServiceProvider(const ServiceCollection& services);
    ServiceProvider(const ServiceProvider&) = delete;
    ServiceProvider& operator=(const ServiceProvider&) = delete;

    bool IsRegistered(std::type_index type) const;

    // Fails with ServiceResolutionError when the type is not registered.
    std::shared_ptr<void> GetRequiredService(std::type_index type, const std::string& typeName);

    template <class T>
    std::shared_ptr<T> GetRequiredService() {
        return std::static_pointer_cast<T>(GetRequiredService(typeid(T), TypeDisplayName<T>()));
    }

private:
    struct Entry {
        ServiceDescriptor Descriptor;
        std::shared_ptr<void> Singleton;
    };

    std::unordered_map<std::type_index, Entry> entries_;
    // Recursive: making one singleton may resolve others through the same provider.
    std::recursive_mutex singletonMutex_;
};

namespace detail {

template <class T, class... Deps>
std::shared_ptr<T> ConstructWith(ServiceProvider& provider, ServiceList<Deps...>*) {
    return std::make_shared<T>(provider.GetRequiredService<Deps>()...);
}

}  // namespace detail

}  // namespace orv::host
