// The update feed's manifest: the release it offers and the packages that make it up.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::app {

// One package of a release: a ZIP archive beside the manifest in the feed, unpacked over the install folder.
struct UpdatePackage {
    std::string FileName;
    std::int64_t Size = 0;
    std::string Sha256;
};

// The feed's own format, not a record of the bridge: {"version": "...", "packages": [{"fileName": "...",
// "size": n, "sha256": "<hex>"}, ...]}; other members are skipped.
struct UpdateManifest {
    std::string Version;
    std::vector<UpdatePackage> Packages;
};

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

// Reads the manifest (malformed JSON or a member of the wrong kind throws json::JsonError) and refuses one that could
// make the updater do more than its job: a version that does not parse, no packages, file names that are not plain
// names in the feed's folder, sizes that are not positive and digests that are not 64 hex digits. Throws
// std::runtime_error naming the fault.
UpdateManifest ParseUpdateManifest(std::string_view text);

}  // namespace orv::app
