// The runtime catalogue of registered types by full dotted name, for tools that pick a type from text.
//
//   const CatalogueEntry* e = TypeCatalogue::Find("Orrinvale.DataAccess.SQLite.Book");
//   std::string out = TypeCatalogue::RoundTrip("list:Orrinvale.DataAccess.SQLite.Book", "[{}]",
//                                              HostOptions(), DefaultOptions());
//
// Records enter it through ORV_JSON_RECORD and list types through ORV_JSON_LIST_TYPE (Record.h), from every
// translation unit that includes their descriptions; there is no hand-kept list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json/BraskJsonOptions.h"
#include "json/Codec.h"

namespace orv::json {

struct CatalogueEntry {
    std::string Name;  // full dotted name, or "list:" + the element's full dotted name
    // Reads one value of the type (null allowed) with the read options and writes it back with the write options.
    std::string (*RoundTrip)(std::string_view text, const BraskJsonOptions& read, const BraskJsonOptions& write);
};

class TypeCatalogue {
public:
    // A name already present keeps its first entry.
    static void Add(CatalogueEntry entry);
    static const CatalogueEntry* Find(std::string_view name);
    // Every registered name, sorted.
    static std::vector<std::string> Names();
    // Fails with JsonError(NotSupported) "Type <name> is not registered for deserialization. Add
    // [BraskJsonSerializable] attribute to the type." for an unknown name; otherwise passes read and write errors on.
    static std::string RoundTrip(std::string_view name, std::string_view text, const BraskJsonOptions& read,
                                 const BraskJsonOptions& write);
};

namespace detail {

template <class T>
std::string RoundTripAs(std::string_view text, const BraskJsonOptions& read, const BraskJsonOptions& write) {
    return Serialize(Deserialize<T>(text, read), write);
}

template <class R>
bool RegisterRecord() {
    TypeCatalogue::Add({std::string(R::JsonFullName), &RoundTripAs<std::optional<R>>});
    return true;
}

template <class R>
bool RegisterList() {
    TypeCatalogue::Add({"list:" + std::string(R::JsonFullName), &RoundTripAs<List<R>>});
    return true;
}

}  // namespace detail
}  // namespace orv::json
