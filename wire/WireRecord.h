// The record description macros of the application's records: the JSON layer's, with their catalogue codecs built once.
//
//   ORV_WIRE_RECORD(Book, "Orrinvale.DataAccess.SQLite.Book", ORV_WIRE_BOOK_MEMBERS)   // as ORV_JSON_RECORD
//   ORV_WIRE_LIST_TYPE(Book)                                                            // as ORV_JSON_LIST_TYPE
//
// Each description still registers its type from every unit that includes it, but the round trip the catalogue
// keeps (a whole reader and writer per record) is compiled once, in WireCatalogue.cpp, which defines
// ORV_WIRE_DEFINE_CODECS before including every description. Elsewhere the units only refer to it, so a unit pays
// for the codecs of the records it reads and writes, not for those of every record its headers mention.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/BraskJsonOptions.h"
#include "json/Codec.h"
#include "json/Record.h"

// Every description sits in namespace orv::wire, and an instantiation of the JSON layer's template has to be
// named from a namespace enclosing that layer's, so these step out to the global namespace and back.
#define ORV_WIRE_ROUND_TRIP_(Prefix, ...)                                                          \
    } /* namespace orv::wire */                                                                    \
    Prefix std::string orv::json::detail::RoundTripAs<__VA_ARGS__>(                                \
        std::string_view, const orv::json::BraskJsonOptions&, const orv::json::BraskJsonOptions&); \
    namespace orv::wire {

#ifdef ORV_WIRE_DEFINE_CODECS
#define ORV_WIRE_CODEC_DEFINITION_(...) ORV_WIRE_ROUND_TRIP_(template, __VA_ARGS__)
#else
#define ORV_WIRE_CODEC_DEFINITION_(...)
#endif

#define ORV_WIRE_RECORD(RecordName, FullDottedName, MEMBERS)                    \
    struct RecordName;                                                          \
    ORV_WIRE_ROUND_TRIP_(extern template, std::optional<orv::wire::RecordName>) \
    ORV_JSON_RECORD(RecordName, FullDottedName, MEMBERS)                        \
    ORV_WIRE_CODEC_DEFINITION_(std::optional<orv::wire::RecordName>)

#define ORV_WIRE_LIST_TYPE(RecordName)                                            \
    ORV_WIRE_ROUND_TRIP_(extern template, orv::json::List<orv::wire::RecordName>) \
    ORV_JSON_LIST_TYPE(RecordName)                                                \
    ORV_WIRE_CODEC_DEFINITION_(orv::json::List<orv::wire::RecordName>)
