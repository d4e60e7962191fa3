// The runtime catalogue of registered types, filled by the record descriptions at start-up.
#include "json/Catalogue.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace orv::json {
namespace {

// Keeps one map per process from type name to round-trip function, with a mutex around each
// access. Entries are added but never removed or replaced, and map nodes do not move, so the
// pointer from Find stays valid after the lock is released.
struct Store {
    std::mutex Lock;
    std::map<std::string, CatalogueEntry, std::less<>> Entries;
};

// Built on first call, so registrations that run during static initialisation find it ready in
// whatever order they come.
Store& TheStore() {
    static Store store;
    return store;
}

}  // namespace

void TypeCatalogue::Add(CatalogueEntry entry) {
    Store& s = TheStore();
    std::lock_guard lock(s.Lock);
    s.Entries.try_emplace(entry.Name, std::move(entry));
}

const CatalogueEntry* TypeCatalogue::Find(std::string_view name) {
    Store& s = TheStore();
    std::lock_guard lock(s.Lock);
    // The transparent comparator lets the view be looked up without building a string.
    auto it = s.Entries.find(name);
    return it == s.Entries.end() ? nullptr : &it->second;
}

std::vector<std::string> TypeCatalogue::Names() {
    Store& s = TheStore();
    std::lock_guard lock(s.Lock);
    std::vector<std::string> names;
    names.reserve(s.Entries.size());
    for (const auto& [name, entry] : s.Entries) names.push_back(name);
    return names;
}

std::string TypeCatalogue::RoundTrip(std::string_view name, std::string_view text, const BraskJsonOptions& read,
                                     const BraskJsonOptions& write) {
    const CatalogueEntry* entry = Find(name);
    if (!entry) {
        throw JsonError(ErrorKind::NotSupported, "Type " + std::string(name) +
                                                     " is not registered for deserialization. Add "
                                                     "[BraskJsonSerializable] attribute to the type.");
    }
    // Find has already released the lock, so reading and writing the value do not block other
    // users of the catalogue.
    return entry->RoundTrip(text, read, write);
}

}  // namespace orv::json
