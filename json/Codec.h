// Reading and writing any value the JSON layer knows: records, lists, optionals and primitives.
//
//   std::string text = Serialize(result, HostOptions());                       // compact camelCase JSON
//   auto settings = Deserialize<std::optional<AppSettings>>(text, HostOptions());
//   auto words = Deserialize<List<std::string>>(R"(["a",null])");             // null element kept
//
// What maps to what (every shape composes):
//   bool, int32_t, int64_t, double, float      true/false, numbers in the forms JsonWriter.h describes
//   std::string                                a JSON string; a null token is refused
//   DateTime                                   a string in the wire date form (DateTime.h)
//   std::optional<X>                           null <-> nullopt, otherwise X
//   std::shared_ptr<X>                         null <-> nullptr, otherwise X (shared records can repeat: cycles)
//   std::vector<X>                             a JSON array; a null token is refused ("Expected StartArray token")
//   a record (ORV_JSON_RECORD, Record.h)       an object; a null token is refused ("Expected StartObject token")
// So a nullable list of nullable records is std::optional<std::vector<std::optional<R>>> (alias List<R>).
//
// Reading takes the first complete value and never looks at the text after it. Errors are JsonError: malformed
// text and the two "Expected ..." messages are Format; a wrong token kind is ReaderInvalidOperation; a number or date
// that does not fit is ReaderFormat; a repeated record with DetectCycles is Format with the message
// "A possible object cycle was detected for type 'global::<full name>'.".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "base/ByteScan.h"
#include "json/BraskJsonOptions.h"
#include "json/DateTime.h"
#include "json/JsonError.h"
#include "json/JsonReader.h"
#include "json/JsonWriter.h"

namespace orv::json {

// Nullable list with nullable elements, the wire shape of every list of records or strings.
template <class T>
using List = std::optional<std::vector<std::optional<T>>>;
// Nullable list of 32-bit integers (elements are never null).
using IntList = std::optional<std::vector<std::int32_t>>;

// A record described with ORV_JSON_RECORD (Record.h).
template <class T>
concept JsonRecord = requires {
    { T::JsonFullName } -> std::convertible_to<std::string_view>;
    { T::JsonShortName } -> std::convertible_to<std::string_view>;
};

namespace detail {

// Keys record identities by address and type, since a record and its first member share an address.
class CycleTracker {
public:
    // False when this object of this type was entered before in the current write.
    bool Enter(const void* address, const void* typeTag) { return seen_.insert(Key{address, typeTag}).second; }
    void Clear() noexcept { seen_.clear(); }

private:
    struct Key {
        const void* Address;
        const void* Type;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            return std::hash<const void*>{}(k.Address) * 31u ^ std::hash<const void*>{}(k.Type);
        }
    };
    std::unordered_set<Key, KeyHash> seen_;
};

struct WriteContext {
    NameForm Form = NameForm::Declared;
    CycleTracker* Tracker = nullptr;
};

struct ReadContext {
    NameForm Form = NameForm::Declared;
    bool CaseInsensitive = false;
};

template <class T>
inline constexpr char TypeTagOf = 0;  // one address per type

[[noreturn]] void ThrowCycle(std::string_view fullName);
[[noreturn]] void ThrowExpected(TokenType wanted);  // "Expected StartObject token" / "Expected StartArray token"

template <class T>
struct ValueCodec {
    static constexpr bool Known = false;
};

template <class T, auto Get, auto Put, const char* Full, const char* Short>
struct ScalarCodec {
    static constexpr bool Known = true;
    static constexpr bool IsValueKind = true;
    static std::string FullName() { return Full; }
    static std::string ShortName() { return Short; }
    static void Write(JsonWriter& w, const T& v, const WriteContext&) { Put(w, v); }
    static void Read(JsonReader& r, T& out, const ReadContext&) { out = Get(r); }
};

inline constexpr char kBoolFull[] = "System.Boolean", kBoolShort[] = "Boolean";
inline constexpr char kInt32Full[] = "System.Int32", kInt32Short[] = "Int32";
inline constexpr char kInt64Full[] = "System.Int64", kInt64Short[] = "Int64";
inline constexpr char kDoubleFull[] = "System.Double", kDoubleShort[] = "Double";
inline constexpr char kSingleFull[] = "System.Single", kSingleShort[] = "Single";
inline constexpr char kDateFull[] = "System.DateTime", kDateShort[] = "DateTime";

inline bool GetBool(JsonReader& r) {
    return r.GetBoolean();
}
inline std::int32_t GetI32(JsonReader& r) {
    return r.GetInt32();
}
inline std::int64_t GetI64(JsonReader& r) {
    return r.GetInt64();
}
inline double GetF64(JsonReader& r) {
    return r.GetDouble();
}
inline float GetF32(JsonReader& r) {
    return r.GetFloat();
}
inline DateTime GetDate(JsonReader& r) {
    return r.GetDateTime();
}
inline void PutBool(JsonWriter& w, const bool& v) {
    w.WriteBool(v);
}
inline void PutI32(JsonWriter& w, const std::int32_t& v) {
    w.WriteNumber(v);
}
inline void PutI64(JsonWriter& w, const std::int64_t& v) {
    w.WriteNumber(v);
}
inline void PutF64(JsonWriter& w, const double& v) {
    w.WriteNumber(v);
}
inline void PutF32(JsonWriter& w, const float& v) {
    w.WriteNumber(v);
}
inline void PutDate(JsonWriter& w, const DateTime& v) {
    w.WriteDateTime(v);
}

template <>
struct ValueCodec<bool> : ScalarCodec<bool, GetBool, PutBool, kBoolFull, kBoolShort> {};
template <>
struct ValueCodec<std::int32_t> : ScalarCodec<std::int32_t, GetI32, PutI32, kInt32Full, kInt32Short> {};
template <>
struct ValueCodec<std::int64_t> : ScalarCodec<std::int64_t, GetI64, PutI64, kInt64Full, kInt64Short> {};
template <>
struct ValueCodec<double> : ScalarCodec<double, GetF64, PutF64, kDoubleFull, kDoubleShort> {};
template <>
struct ValueCodec<float> : ScalarCodec<float, GetF32, PutF32, kSingleFull, kSingleShort> {};
template <>
struct ValueCodec<DateTime> : ScalarCodec<DateTime, GetDate, PutDate, kDateFull, kDateShort> {};

template <>
struct ValueCodec<std::string> {
    static constexpr bool Known = true;
    static constexpr bool IsValueKind = false;
    static std::string FullName() { return "System.String"; }
    static std::string ShortName() { return "String"; }
    static void Write(JsonWriter& w, const std::string& v, const WriteContext&) { w.WriteString(v); }
    static void Read(JsonReader& r, std::string& out, const ReadContext&) { out = r.GetString(); }
};

template <class X>
struct ValueCodec<std::optional<X>> {
    static constexpr bool Known = ValueCodec<X>::Known;
    static constexpr bool IsValueKind = false;
    static std::string FullName() {
        if constexpr (ValueCodec<X>::IsValueKind)
            return "System.Nullable`1[" + ValueCodec<X>::FullName() + "]";
        else
            return ValueCodec<X>::FullName();
    }
    static std::string ShortName() {
        if constexpr (ValueCodec<X>::IsValueKind)
            return "Nullable`1";
        else
            return ValueCodec<X>::ShortName();
    }
    static void Write(JsonWriter& w, const std::optional<X>& v, const WriteContext& ctx) {
        if (!v)
            w.WriteNull();
        else
            ValueCodec<X>::Write(w, *v, ctx);
    }
    static void Read(JsonReader& r, std::optional<X>& out, const ReadContext& ctx) {
        if (r.Token() == TokenType::Null) {
            out.reset();
            return;
        }
        ValueCodec<X>::Read(r, out.emplace(), ctx);
    }
};

template <class X>
struct ValueCodec<std::shared_ptr<X>> {
    static constexpr bool Known = ValueCodec<std::remove_const_t<X>>::Known;
    static constexpr bool IsValueKind = false;
    using Inner = ValueCodec<std::remove_const_t<X>>;
    static std::string FullName() { return Inner::FullName(); }
    static std::string ShortName() { return Inner::ShortName(); }
    static void Write(JsonWriter& w, const std::shared_ptr<X>& v, const WriteContext& ctx) {
        if (!v)
            w.WriteNull();
        else
            Inner::Write(w, *v, ctx);
    }
    static void Read(JsonReader& r, std::shared_ptr<X>& out, const ReadContext& ctx) {
        if (r.Token() == TokenType::Null) {
            out.reset();
            return;
        }
        auto value = std::make_shared<std::remove_const_t<X>>();
        Inner::Read(r, *value, ctx);
        out = std::move(value);
    }
};

template <class X>
struct ValueCodec<std::vector<X>> {
    static constexpr bool Known = ValueCodec<X>::Known;
    static constexpr bool IsValueKind = false;
    static std::string FullName() { return "System.Collections.Generic.List`1[" + ValueCodec<X>::FullName() + "]"; }
    static std::string ShortName() { return "List`1"; }
    static void Write(JsonWriter& w, const std::vector<X>& v, const WriteContext& ctx) {
        w.StartArray();
        for (const X& item : v) ValueCodec<X>::Write(w, item, ctx);
        w.EndArray();
    }
    static void Read(JsonReader& r, std::vector<X>& out, const ReadContext& ctx) {
        if (r.Token() != TokenType::StartArray) ThrowExpected(TokenType::StartArray);
        out.clear();
        while (r.Read() && r.Token() != TokenType::EndArray) {
            // Short lists (tags, ids) are the common case: one allocation for the first few elements instead of
            // one per doubling.
            if (out.empty()) out.reserve(4);
            ValueCodec<X>::Read(r, out.emplace_back(), ctx);
        }
    }
};

// How a record description hands a member's names to a visitor (see Record.h).
using NamesFn = const MemberNames& (*)();

struct RecordWriteVisitor {
    JsonWriter& W;
    const WriteContext& Ctx;
    template <class F>
    void Field(NamesFn names, const F& value) {
        W.WriteRawPropertyName(GetPropertyName(names(), Ctx.Form));
        ValueCodec<F>::Write(W, value, Ctx);
    }
    template <class Getter>
    void Computed(NamesFn names, const Getter& get) {
        Field(names, get());
    }
};

struct RecordZeroVisitor {
    template <class F>
    void Field(NamesFn, F& value) {
        if constexpr (JsonRecord<F>) {
            F::JsonMembers(value, RecordZeroVisitor{});  // a nested record's own defaults do not apply either
        } else {
            value = F{};
        }
    }
    template <class Getter>
    void Computed(NamesFn, const Getter&) {}
};

// Collects the names members are read under, in declaration order. Computed members are written only, so they take
// no place: their names read as unknown members.
struct RecordNamesVisitor {
    NameForm Form;
    std::vector<std::string_view>& Names;
    template <class F>
    void Field(NamesFn names, const F&) {
        Names.push_back(GetPropertyName(names(), Form));
    }
    template <class Getter>
    void Computed(NamesFn, const Getter&) {}
};

// The read names of a record's members under one naming form, and which of them can be matched byte for byte in
// the text (see JsonReader::ReadPlainPropertyNameAndValue).
struct ReadNames {
    std::vector<std::string_view> Names;
    std::vector<char> Plain;
};

// True when a name holds only printable ASCII other than '"' and '\\', so that it stands in the text as it is.
bool IsPlainName(std::string_view name) noexcept;

// The read names of a record's members under each naming form, made once per record type.
template <JsonRecord R>
const ReadNames& ReadNamesOf(NameForm form) {
    static const std::array<ReadNames, 4> tables = [] {
        std::array<ReadNames, 4> made;
        const R sample{};
        for (NameForm f : {NameForm::Camel, NameForm::Snake, NameForm::Kebab, NameForm::Declared}) {
            ReadNames& table = made[static_cast<std::size_t>(f)];
            R::JsonMembers(sample, RecordNamesVisitor{f, table.Names});
            for (std::string_view name : table.Names) table.Plain.push_back(IsPlainName(name) ? 1 : 0);
        }
        return made;
    }();
    return tables[static_cast<std::size_t>(form)];
}

inline constexpr std::size_t kNoMember = static_cast<std::size_t>(-1);

std::size_t FindMember(const std::vector<std::string_view>& names, std::string_view input, std::size_t expected,
                       bool caseInsensitive) noexcept;

// How one member of a record is read: where it lies in the record and the reader of its type. A record's slots are
// made once, so that a member found by name is read with one call rather than a walk past the members before it.
struct MemberSlot {
    std::size_t Offset;
    void (*Read)(JsonReader&, void*, const ReadContext&);
};

template <class F>
void ReadMemberSlot(JsonReader& r, void* member, const ReadContext& ctx) {
    ValueCodec<F>::Read(r, *static_cast<F*>(member), ctx);
}

// Collects the slots of a record's members in declaration order (computed members take no place, as in the names).
struct RecordSlotsVisitor {
    const void* Self;
    std::vector<MemberSlot>& Slots;
    template <class F>
    void Field(NamesFn, const F& value) {
        const auto offset = reinterpret_cast<const char*>(&value) - static_cast<const char*>(Self);
        Slots.push_back({static_cast<std::size_t>(offset), &ReadMemberSlot<F>});
    }
    template <class Getter>
    void Computed(NamesFn, const Getter&) {}
};

template <JsonRecord R>
const std::vector<MemberSlot>& SlotsOf() {
    static const std::vector<MemberSlot> slots = [] {
        std::vector<MemberSlot> made;
        const R sample{};
        R::JsonMembers(sample, RecordSlotsVisitor{&sample, made});
        return made;
    }();
    return slots;
}

// Reading fills the caller's value in place (every caller hands a fresh one), so a record in a list is built where
// it ends up instead of being moved there through temporaries.
template <JsonRecord R>
struct ValueCodec<R> {
    static constexpr bool Known = true;
    static constexpr bool IsValueKind = false;
    static std::string FullName() { return std::string(R::JsonFullName); }
    static std::string ShortName() { return std::string(R::JsonShortName); }
    static void Write(JsonWriter& w, const R& v, const WriteContext& ctx) {
        if (ctx.Tracker && !ctx.Tracker->Enter(&v, &TypeTagOf<R>)) ThrowCycle(R::JsonFullName);
        w.StartObject();
        R::JsonMembers(v, RecordWriteVisitor{w, ctx});
        w.EndObject();
    }
    static void Read(JsonReader& r, R& out, const ReadContext& ctx) {
        if (r.Token() != TokenType::StartObject) ThrowExpected(TokenType::StartObject);
        // Absent members read as zero values, not as the defaults a constructed record starts with.
        R::JsonMembers(out, RecordZeroVisitor{});
        const ReadNames& table = ReadNamesOf<R>(ctx.Form);
        const std::vector<std::string_view>& names = table.Names;
        const std::vector<MemberSlot>& slots = SlotsOf<R>();
        std::size_t expected = 0;
        for (;;) {
            // Writers put members in declaration order, so the member after the last one read is tried first, and
            // where its name stands in the text as it is, it is matched right there. Matching case-insensitively,
            // an earlier member could match too, so every name goes through the search then.
            std::size_t index = expected;
            const bool plainMatch = expected < names.size() && !ctx.CaseInsensitive && table.Plain[expected] != 0 &&
                                    r.ReadPlainPropertyNameAndValue(names[expected]);
            if (!plainMatch) {
                if (!r.Read() || r.Token() == TokenType::EndObject) break;
                const std::string_view name = r.RawValue();
                index = expected < names.size() && !ctx.CaseInsensitive && base::SameBytes(names[expected], name)
                            ? expected
                            : FindMember(names, name, expected, ctx.CaseInsensitive);
                r.Read();
            }
            if (index == kNoMember) {
                r.Skip();
                continue;
            }
            expected = index + 1;
            const MemberSlot& slot = slots[index];
            slot.Read(r, reinterpret_cast<char*>(&out) + slot.Offset, ctx);
        }
    }
};

// A type that is, or wraps in optional/shared_ptr, a record.
template <class T>
struct StripNullable {
    using Type = T;
};
template <class T>
struct StripNullable<std::optional<T>> {
    using Type = typename StripNullable<T>::Type;
};
template <class T>
struct StripNullable<std::shared_ptr<T>> {
    using Type = typename StripNullable<std::remove_const_t<T>>::Type;
};
template <class T>
using StripNullableT = typename StripNullable<T>::Type;

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};

template <class T>
concept RegisteredListElement = JsonRecord<T> && requires(const T* p) {
    { OrvJsonIsRegisteredList(p) } -> std::same_as<bool>;
};

template <class T>
constexpr bool IsRegistered() {
    using U = StripNullableT<T>;
    if constexpr (JsonRecord<U>) {
        return true;
    } else if constexpr (IsVector<U>::value) {
        using E = StripNullableT<typename IsVector<U>::Element>;
        if constexpr (JsonRecord<E>) {
            return true;
        } else if constexpr (IsVector<E>::value) {
            return RegisteredListElement<StripNullableT<typename IsVector<E>::Element>>;
        } else {
            return false;
        }
    } else {
        return false;
    }
}

// The per-thread writer and tracker of one Serialize call; a nested call on the same thread gets its own.
class WriteLease {
public:
    explicit WriteLease(const BraskJsonOptions& options);
    ~WriteLease();
    WriteLease(const WriteLease&) = delete;
    WriteLease& operator=(const WriteLease&) = delete;
    JsonWriter& Writer() noexcept { return *writer_; }
    const WriteContext& Context() const noexcept { return context_; }

private:
    JsonWriter* writer_;
    std::unique_ptr<JsonWriter> own_;
    std::unique_ptr<CycleTracker> ownTracker_;
    WriteContext context_;
    bool leased_ = false;
};

// Positions a reader on the first token of a whole text (an empty text fails with the reader's error).
void StartWholeRead(JsonReader& reader);

}  // namespace detail

// Every type the layer can read and write (primitives, records and their compositions).
template <class T>
inline constexpr bool IsKnownType = detail::ValueCodec<T>::Known;

// The types the layer registers as root types: a record, a list of records, a list of lists of a record whose list
// is a registered list type (ORV_JSON_LIST_TYPE), each also as optional or shared_ptr. Strings, numbers and lists
// of them are known but not registered: the command bridge writes those by its own rules.
template <class T>
inline constexpr bool IsRegisteredType = detail::IsRegistered<T>();

// Full dotted name ("Orrinvale.DataAccess.SQLite.Book", "System.Int32",
// "System.Collections.Generic.List`1[Orrinvale.DataAccess.SQLite.Book]") and short name ("Book", "List`1").
template <class T>
std::string TypeFullName() {
    return detail::ValueCodec<T>::FullName();
}
template <class T>
std::string TypeShortName() {
    return detail::ValueCodec<T>::ShortName();
}

template <class T>
std::string Serialize(const T& value, const BraskJsonOptions& options = DefaultOptions()) {
    static_assert(IsKnownType<T>, "type is not known to the JSON layer");
    detail::WriteLease lease(options);
    detail::ValueCodec<T>::Write(lease.Writer(), value, lease.Context());
    return lease.Writer().Text();
}

// Writes a value into a caller's writer (inside an object or array being written by hand).
template <class T>
void SerializeTo(JsonWriter& writer, const T& value, const BraskJsonOptions& options = DefaultOptions()) {
    static_assert(IsKnownType<T>, "type is not known to the JSON layer");
    detail::CycleTracker tracker;
    detail::WriteContext ctx{NameFormOf(options.NamingPolicy), options.DetectCycles ? &tracker : nullptr};
    detail::ValueCodec<T>::Write(writer, value, ctx);
}

// Reads one value from a reader standing on its first token; leaves the reader on the value's last token.
template <class T>
T DeserializeFrom(JsonReader& reader, const BraskJsonOptions& options = DefaultOptions()) {
    detail::ReadContext ctx{NameFormOf(options.NamingPolicy), options.PropertyNameCaseInsensitive};
    T value{};
    detail::ValueCodec<T>::Read(reader, value, ctx);
    return value;
}

template <class T>
T Deserialize(std::string_view text, const BraskJsonOptions& options = DefaultOptions()) {
    static_assert(IsKnownType<T>, "type is not known to the JSON layer");
    JsonReader reader(text);
    detail::StartWholeRead(reader);
    return DeserializeFrom<T>(reader, options);
}

}  // namespace orv::json
