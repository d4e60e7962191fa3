// A value already written as JSON text, for a reply too large to build as records first and write afterwards.
//
//   WrittenJson<SearchResponse> reply{std::move(text)};   // text written by the layer's rules, compact
//   Serialize(reply, HostOptions()) == reply.Text
//
// The layer names it as the type it stands for, so a command answering one declares the same result type as one
// answering the records. The text is appended as it stands whatever the options: a writer of such text uses
// members' fixed JSON names, which no naming policy changes, and writes compact text.
#pragma once

#include <string>

#include "json/Codec.h"

namespace orv::json {

template <class T>
struct WrittenJson {
    std::string Text;
};

namespace detail {

template <class T>
struct ValueCodec<WrittenJson<T>> {
    static constexpr bool Known = ValueCodec<T>::Known;
    static constexpr bool IsValueKind = false;
    static std::string FullName() { return ValueCodec<T>::FullName(); }
    static std::string ShortName() { return ValueCodec<T>::ShortName(); }
    static void Write(JsonWriter& w, const WrittenJson<T>& v, const WriteContext&) { w.WriteRawValue(v.Text); }
    // Only written: a reader asks for the records it stands for.
    static void Read(JsonReader& r, WrittenJson<T>& out, const ReadContext&) = delete;
};

}  // namespace detail

}  // namespace orv::json
