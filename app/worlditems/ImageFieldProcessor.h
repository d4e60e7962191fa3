// Carries the image fields of a form between the page (data URIs) and the item's image folder (files whose paths
// relative to the project folder the fields store).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wire/WireTypes.h"
#include "wire/contracts/FormField.h"
#include "wire/contracts/WorldItemEnums.h"

namespace orv::app {

// Where one item keeps its images: <project>/Images/<Kind>/<id>, stored as "Images/<Kind>/<id>/<file>".
struct ItemImageFolder {
    std::filesystem::path ProjectFolder;
    std::filesystem::path Folder;
    std::string RelativePrefix;

    static ItemImageFolder For(const std::filesystem::path& projectFolder, std::string_view kindFolder,
                               std::int32_t itemId);
};

// The files an update wrote and the files it replaced or cleared. The replaced ones are deleted only by Finish,
// after the save has committed; until then, and whenever Finish is never reached, the files just written are the
// ones removed, so a failed save leaves the folder as it was.
class ImageFieldChanges {
public:
    ImageFieldChanges() = default;
    ImageFieldChanges(ImageFieldChanges&& other) noexcept;
    ImageFieldChanges& operator=(ImageFieldChanges&&) = delete;
    ImageFieldChanges(const ImageFieldChanges&) = delete;
    ImageFieldChanges& operator=(const ImageFieldChanges&) = delete;
    ~ImageFieldChanges();

    void Finish();

    std::vector<std::filesystem::path> Written;
    std::vector<std::filesystem::path> Replaced;

private:
    bool finished_ = false;
};

class ImageFieldProcessor {
public:
    // Turns each submitted image field holding a data URI into a file of the item's folder (or keeps the stored
    // path when the bytes are the stored file's), and notes the stored files that the form replaces, clears or
    // drops. Throws for a malformed data URI, after removing what it had written.
    static ImageFieldChanges Process(wire::List<wire::FormField>& submitted, const wire::List<wire::FormField>& stored,
                                     const ItemImageFolder& folder);
    // Stored image paths of the read fields become data URIs when their file exists inside the project folder.
    static void InlineImageFields(wire::List<wire::FormField>& fields, const std::filesystem::path& projectFolder);

    static bool IsSameAsStored(const wire::FormField& stored, std::span<const std::uint8_t> bytes,
                               const std::filesystem::path& projectFolder);
    // The file a stored image field names, when it lies inside the given folder of the project once "..", "." and
    // symbolic links are resolved; nothing for data URIs, empty, absolute or escaping values, and nothing when a
    // link takes the folder itself elsewhere.
    static std::optional<std::filesystem::path> ResolveStoredPath(const std::optional<std::string>& value,
                                                                  const std::filesystem::path& projectFolder,
                                                                  const std::filesystem::path& within);
    // Where the folder within the project lies when only the project folder's own path is resolved; nothing when
    // within is not inside the project folder.
    static std::optional<std::filesystem::path> CanonicalPlace(const std::filesystem::path& projectFolder,
                                                               const std::filesystem::path& within);
    // ".jpg" for "image/jpeg" and "image/jpg", ".webp", ".bmp", else ".png"; compared exactly.
    static std::string ExtensionForMimeType(std::string_view mimeType);
    // A random GUID, hyphenated, 36 lower-case characters.
    static std::string NewGuid();
};

}  // namespace orv::app
