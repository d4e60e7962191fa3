// The record description macro: one description declares a record's struct and its ordered JSON members together.
//
//   #define ORV_BOOK_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED)     (each line continued with a backslash)
//       FIELD(std::int32_t, Id)
//       FIELD(std::optional<std::string>, Title)
//       NAMED(double, UIScale, "uiScale", 1.0)
//       FIELD(orv::json::List<Chapter>, Chapters)
//       FIELD(std::optional<orv::json::DateTime>, UpdatedOn)
//       COMPUTED(std::optional<orv::json::DateTime>, LastWrittenOn, LastWrittenOnOf(*this))
//   ORV_JSON_RECORD(Book, "Orrinvale.DataAccess.SQLite.Book", ORV_BOOK_MEMBERS)
//   ORV_JSON_LIST_TYPE(Book)   // only for lists registered as root types in their own right
//
// Each entry of the member list, in declaration (and JSON) order:
//   FIELD(type, Name [, default...])              a member named by the naming policy
//   NAMED(type, Name, "json" [, default...])      a member with an explicit JSON name that no policy changes
//   COMPUTED(type, Name, expr...)                 a write-only member: a const member function returning expr
//   COMPUTED_NAMED(type, Name, "json", expr...)   the same with an explicit JSON name
// The default (anything, commas allowed) initialises the member when C++ code makes a record; reading never applies
// it: a member absent from the input reads as its zero value. A computed member is skipped when read. Use the
// macro inside your namespace; a member list may be empty (the record writes {} and skips every input member).
// Types must not contain a top-level comma (use an alias).
//
// Value semantics: members are plain values, std::optional for null, std::vector for lists (List<T> = nullable list
// of nullable T), so records copy, compare (operator== is generated) and move like any struct, and null vs "" and
// null vs [] stay distinct without owning pointers. Only std::shared_ptr members or list elements can make one
// object appear twice in a write; cycle detection finds exactly those repeats, by object address.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "json/BraskJsonOptions.h"
#include "json/Catalogue.h"
#include "json/Codec.h"

namespace orv::json::detail {

template <std::size_t N>
struct FixedString {
    char Value[N]{};
    constexpr FixedString(const char (&s)[N]) { std::copy_n(s, N, Value); }
    constexpr std::string_view View() const { return {Value, N - 1}; }
};

// The prepared names of one member, made once on first use.
template <FixedString Declared, FixedString Explicit>
const MemberNames& NamesOf() {
    static const MemberNames names = MakeMemberNames(
        Declared.View(), Explicit.View().empty() ? std::nullopt : std::optional<std::string_view>(Explicit.View()));
    return names;
}

}  // namespace orv::json::detail

#define ORV_JSON_DECLARE_FIELD_(T, Name, ...) T Name{__VA_ARGS__};
#define ORV_JSON_DECLARE_NAMED_(T, Name, JsonName, ...) T Name{__VA_ARGS__};
#define ORV_JSON_DECLARE_COMPUTED_(T, Name, ...) \
    T Name() const {                             \
        return __VA_ARGS__;                      \
    }
#define ORV_JSON_DECLARE_COMPUTED_NAMED_(T, Name, JsonName, ...) \
    T Name() const {                                             \
        return __VA_ARGS__;                                      \
    }

// Visitors get the names as a function and call it only when they need them: a read that already knows which member
// it wants should not pay a static-guard check per member.
#define ORV_JSON_VISIT_FIELD_(T, Name, ...) visit.Field(::orv::json::detail::NamesOf<#Name, "">, self.Name);
#define ORV_JSON_VISIT_NAMED_(T, Name, JsonName, ...) \
    visit.Field(::orv::json::detail::NamesOf<#Name, JsonName>, self.Name);
#define ORV_JSON_VISIT_COMPUTED_(T, Name, ...) \
    visit.Computed(::orv::json::detail::NamesOf<#Name, "">, [&self]() -> T { return self.Name(); });
#define ORV_JSON_VISIT_COMPUTED_NAMED_(T, Name, JsonName, ...) \
    visit.Computed(::orv::json::detail::NamesOf<#Name, JsonName>, [&self]() -> T { return self.Name(); });

#define ORV_JSON_RECORD(RecordName, FullDottedName, MEMBERS)                                  \
    struct RecordName {                                                                       \
        MEMBERS(ORV_JSON_DECLARE_FIELD_, ORV_JSON_DECLARE_NAMED_, ORV_JSON_DECLARE_COMPUTED_, \
                ORV_JSON_DECLARE_COMPUTED_NAMED_)                                             \
        static constexpr std::string_view JsonFullName = FullDottedName;                      \
        static constexpr std::string_view JsonShortName = #RecordName;                        \
        template <class Self, class Visitor>                                                  \
        static void JsonMembers(Self& self, Visitor&& visit) {                                \
            MEMBERS(ORV_JSON_VISIT_FIELD_, ORV_JSON_VISIT_NAMED_, ORV_JSON_VISIT_COMPUTED_,   \
                    ORV_JSON_VISIT_COMPUTED_NAMED_)                                           \
            (void)self;                                                                       \
            (void)visit;                                                                      \
        }                                                                                     \
        bool operator==(const RecordName&) const = default;                                   \
    };                                                                                        \
    inline const bool orv_json_registered_##RecordName = ::orv::json::detail::RegisterRecord<RecordName>();

// Registers the list of a record as a root type of its own ("list:" + full name in the catalogue), which also
// makes a list of such lists a registered type. Use it in the record's own namespace, after the record.
#define ORV_JSON_LIST_TYPE(RecordName)                                                    \
    [[maybe_unused]] constexpr bool OrvJsonIsRegisteredList(const RecordName*) noexcept { \
        return true;                                                                      \
    }                                                                                     \
    inline const bool orv_json_registered_list_##RecordName = ::orv::json::detail::RegisterList<RecordName>();
