// The update feed's manifest: the release it offers and the packages that make it up.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/Record.h"

namespace orv::app {

// One package of a release: a ZIP archive beside the manifest in the feed, unpacked over the install folder.
#define ORV_UPDATE_PACKAGE_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::string, FileName)                                           \
    FIELD(std::int64_t, Size)                                              \
    FIELD(std::string, Sha256)
ORV_JSON_RECORD(UpdatePackage, "Orrinvale.Updates.UpdatePackage", ORV_UPDATE_PACKAGE_MEMBERS)

#define ORV_UPDATE_MANIFEST_MEMBERS(FIELD, NAMED, COMPUTED, COMPUTED_NAMED) \
    FIELD(std::string, Version)                                             \
    FIELD(std::vector<UpdatePackage>, Packages)
ORV_JSON_RECORD(UpdateManifest, "Orrinvale.Updates.UpdateManifest", ORV_UPDATE_MANIFEST_MEMBERS)

// A release version of one to four dot-separated numbers; missing parts count as 0, so "1.2" equals "1.2.0".
class ReleaseVersion {
public:
    // None unless the text is such a version.
    static std::optional<ReleaseVersion> Parse(std::string_view text);

    // The normalized text: at least major.minor.patch, a fourth part only when it is not 0.
    std::string ToString() const;

    auto operator<=>(const ReleaseVersion&) const = default;

private:
    std::array<std::uint32_t, 4> parts_{};
};

// Reads the manifest and refuses one that could make the updater do more than its job: a version that does not
// parse, no packages, file names that are not plain names in the feed's folder, sizes that are not positive and
// digests that are not 64 hex digits. Throws std::runtime_error naming the fault.
UpdateManifest ParseUpdateManifest(std::string_view text);

}  // namespace orv::app
