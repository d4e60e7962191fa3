// Reading and checking the feed's manifest, and the release versions it compares.
#include "app/updates/UpdateManifest.h"

#include <charconv>
#include <set>
#include <stdexcept>

#include "base/Errors.h"
#include "json/JsonReader.h"

namespace orv::app {
namespace {

// Turns the manifest's JSON into an UpdateManifest and refuses unusable values, and parses the
// versions used to compare releases. ParseUpdateManifest first lets ReadManifest walk the tokens,
// with ReadObject looping over the members of the manifest and of each package, and then checks
// the result. Reading does not report missing members: they keep their empty or zero defaults,
// which the later checks reject.
bool IsHexDigest(std::string_view text) {
    if (text.size() != 64) return false;
    for (const char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

// The name is joined to the feed address and to a local folder, so it must not be able to leave either.
bool IsPlainFileName(std::string_view name) {
    // Refusing a leading dot rules out "." and ".." as well as hidden names.
    if (name.empty() || name.size() > 255 || name.front() == '.') return false;
    for (const unsigned char c : name) {
        // Slashes, backslashes, colons and percent signs are outside this set, so a name cannot
        // add a path step, a drive or an escape to the address.
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                             c == '-' || c == '_';
        if (!allowed) return false;
    }
    return true;
}

// Reads from the reader's current StartObject token to its end, handing each member name to read, which must
// consume the member's value.
template <class ReadMember>
void ReadObject(json::JsonReader& reader, std::string_view what, ReadMember&& read) {
    if (reader.Token() != json::TokenType::StartObject) throw base::FormatError(std::string(what) + " is no object");
    // The callback has to leave the reader on the last token of the value, because this Read moves
    // to the next member name or the closing brace. The function itself ends on that brace, so
    // nested calls fit the same rule.
    while (reader.Read() && reader.Token() == json::TokenType::PropertyName) {
        const std::string name = reader.GetString();
        reader.Read();
        read(name);
    }
}

// A member given twice keeps its last value.
UpdatePackage ReadPackage(json::JsonReader& reader) {
    UpdatePackage package;
    ReadObject(reader, "a package", [&](const std::string& name) {
        if (name == "fileName") {
            package.FileName = reader.GetString();
        } else if (name == "size") {
            package.Size = reader.GetInt64();
        } else if (name == "sha256") {
            package.Sha256 = reader.GetString();
        } else {
            reader.Skip();
        }
    });
    return package;
}

UpdateManifest ReadManifest(std::string_view text) {
    UpdateManifest manifest;
    json::JsonReader reader(text);
    reader.Read();
    ReadObject(reader, "the manifest", [&](const std::string& name) {
        if (name == "version") {
            manifest.Version = reader.GetString();
        } else if (name == "packages") {
            if (reader.Token() != json::TokenType::StartArray) throw base::FormatError("packages is no list");
            // ReadPackage ends on the package's closing brace, so the next Read gives either
            // another element or the end of the list. An element that is not an object throws in
            // ReadObject.
            while (reader.Read() && reader.Token() != json::TokenType::EndArray) {
                manifest.Packages.push_back(ReadPackage(reader));
            }
        } else {
            reader.Skip();
        }
    });
    return manifest;
}

}  // namespace

std::optional<ReleaseVersion> ReleaseVersion::Parse(std::string_view text) {
    ReleaseVersion version;
    std::size_t part = 0;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (true) {
        // The order matters: the end is tested before the character is read. This line refuses a
        // fifth part, an empty text, and a trailing dot as in "1.2.", where the loop comes back
        // with nothing left.
        if (part == version.parts_.size() || at == end || *at < '0' || *at > '9') return std::nullopt;
        const auto [next, error] = std::from_chars(at, end, version.parts_[part]);
        // A part above 4294967295 does not fit 32 bits and makes the whole text no version.
        if (error != std::errc{}) return std::nullopt;
        ++part;
        at = next;
        if (at == end) break;
        if (*at != '.') return std::nullopt;
        ++at;
    }
    return version;
}

std::string ReleaseVersion::ToString() const {
    std::string text = std::to_string(parts_[0]) + "." + std::to_string(parts_[1]) + "." + std::to_string(parts_[2]);
    if (parts_[3] != 0) text += "." + std::to_string(parts_[3]);
    return text;
}

UpdateManifest ParseUpdateManifest(std::string_view text) {
    auto manifest = ReadManifest(text);
    if (!ReleaseVersion::Parse(manifest.Version)) throw base::FormatError("the manifest's version is not a version");
    if (manifest.Packages.empty()) throw base::FormatError("the manifest lists no package");
    std::set<std::string> names;
    for (const auto& package : manifest.Packages) {
        // Packages are downloaded into one folder under these names, so two equal names would
        // collide there.
        if (!names.insert(package.FileName).second) throw base::FormatError("the manifest names a package twice");
        if (!IsPlainFileName(package.FileName)) throw base::FormatError("the manifest names an unsafe package file");
        // A missing size is still 0 and stops here. The updater also relies on a positive value
        // when it converts the size to an unsigned download cap.
        if (package.Size <= 0) throw base::FormatError("the manifest gives a package no size");
        if (!IsHexDigest(package.Sha256)) throw base::FormatError("the manifest gives a package no SHA-256 digest");
    }
    return manifest;
}

}  // namespace orv::app
