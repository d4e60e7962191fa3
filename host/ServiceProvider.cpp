// Resolution of registered services: singletons made once under a lock, transients made at every request.
#include "host/ServiceProvider.h"

namespace orv::host {

ServiceProvider::ServiceProvider(const ServiceCollection& services) {
    for (const auto& descriptor : services.Descriptors()) {
        // Seeding Singleton with the ready instance lets GetRequiredService return it without
        // touching the factory, which is null for such registrations.
        entries_.insert_or_assign(descriptor.ServiceType, Entry{descriptor, descriptor.Instance});
    }
}

bool ServiceProvider::IsRegistered(std::type_index type) const {
    return entries_.contains(type);
}

std::shared_ptr<void> ServiceProvider::GetRequiredService(std::type_index type, const std::string& typeName) {
    auto it = entries_.find(type);
    if (it == entries_.end()) {
        throw ServiceResolutionError("No service for type '" + typeName + "' has been registered.");
    }
    Entry& entry = it->second;
    // Transients are made outside the lock, so their factories can run at the same time on several
    // threads.
    if (entry.Descriptor.Lifetime == ServiceLifetime::Transient) return entry.Descriptor.Factory(*this);
    std::lock_guard lock(singletonMutex_);
    // The factory runs under the lock, so simultaneous first requests share one object. If it
    // throws, Singleton stays empty and the next request tries again.
    if (!entry.Singleton) entry.Singleton = entry.Descriptor.Factory(*this);
    return entry.Singleton;
}

}  // namespace orv::host
