// Which hyperlinks of a delta become real links in a document: absolute http, https and mailto addresses only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "export/delta/QuillDelta.h"

namespace orv::exporting::layout {

class LinkTarget {
public:
    // The op's link, trimmed, in its normalised absolute form (RFC 3986: scheme and host in lower case, an empty
    // path written "/", a default port dropped, unsafe characters percent-encoded); nothing for any other link,
    // which the writers then emit as plain text.
    static std::optional<std::string> TryGet(const delta::QuillOp& op);
    static std::optional<std::string> Normalize(std::string_view link);
};

}  // namespace orv::exporting::layout
