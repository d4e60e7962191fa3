// Image fields: data URIs in, files of the item's own folder out, and nothing outside that folder ever deleted.
#include "app/worlditems/ImageFieldProcessor.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <system_error>

#include "app/images/Base64.h"
#include "app/images/ImageDataCheck.h"
#include "app/images/ImageFormats.h"
#include "base/Errors.h"
#include "imaging/ImageCodec.h"

namespace orv::app {

namespace fs = std::filesystem;

namespace {

// Moves pictures between form fields and files on disk. Process matches the submitted form with
// the stored one by field id, writes new data URIs as files, puts relative paths in their place
// and returns an ImageFieldChanges. The caller saves the form and then calls Finish, which deletes
// the replaced files; if it never does, the destructor deletes the written ones. InlineImageFields
// goes the other way, from stored path to data URI. Stored paths are resolved by
// ResolveStoredPath, which uses CanonicalPlace to keep them within a given folder.
constexpr auto kImageType = static_cast<std::int32_t>(wire::FieldType::Image);
constexpr std::string_view kDataPrefix = "data:";

bool IsImageField(const std::optional<wire::FormField>& field) {
    return field && field->Type == kImageType;
}

bool IsDataUri(const std::optional<std::string>& value) {
    return value && value->starts_with(kDataPrefix);
}

struct DataUri {
    std::string MimeType;
    std::vector<std::uint8_t> Bytes;
};

// For "data:image/jpeg;base64,AAAA" the header is everything before the comma, the MIME type is
// "image/jpeg" and the bytes are decoded from "AAAA". The "base64" marker is not checked: the data
// is decoded as Base64 either way.
DataUri ParseDataUri(std::string_view value) {
    const auto comma = value.find(',');
    if (comma == std::string_view::npos) throw base::ArgumentError("The image is not a valid data URI");
    const std::string_view header = value.substr(0, comma);
    std::string_view data = value.substr(comma + 1);
    // Anything from a second comma on is dropped; without one, find returns npos and substr keeps
    // the whole rest.
    data = data.substr(0, data.find(','));
    const auto colon = header.find(':');
    if (colon == std::string_view::npos) throw base::ArgumentError("The image is not a valid data URI");
    const std::string_view rest = header.substr(colon + 1);
    DataUri uri;
    uri.MimeType = std::string(rest.substr(0, rest.find_first_of(":;")));
    uri.Bytes = DecodeBase64(data);
    return uri;
}

// Also called from a destructor, where an escaping exception would end the process, so errors go
// into a code that is ignored.
void RemoveQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

// A new picture is written only where the item's folder really lies inside the world: a linked folder on the way
// would carry the file, and later its deletion, outside it.
void RequireFolderInsideWorld(const ItemImageFolder& folder) {
    std::error_code error;
    // weakly_canonical resolves the part of the path that exists and keeps the rest, so this also
    // works before the item's folder has been created.
    const fs::path resolved = fs::weakly_canonical(folder.Folder, error);
    const auto expected = ImageFieldProcessor::CanonicalPlace(folder.ProjectFolder, folder.Folder);
    // If Images were a link to /mnt/pics, item 7 of Characters would resolve to
    // /mnt/pics/Characters/7 and differ from the expected place under the world.
    if (error || !expected || resolved.lexically_normal() != *expected) {
        throw base::InvalidOperationError("The item's image folder is not a folder of the world");
    }
}

}  // namespace

ItemImageFolder ItemImageFolder::For(const fs::path& projectFolder, std::string_view kindFolder, std::int32_t itemId) {
    ItemImageFolder folder;
    folder.ProjectFolder = projectFolder;
    folder.Folder = projectFolder / "Images" / kindFolder / std::to_string(itemId);
    folder.RelativePrefix = "Images/" + std::string(kindFolder) + "/" + std::to_string(itemId);
    return folder;
}

ImageFieldChanges::ImageFieldChanges(ImageFieldChanges&& other) noexcept
    : Written(std::move(other.Written)), Replaced(std::move(other.Replaced)), finished_(other.finished_) {
    // The emptied source counts as finished, so its destructor removes nothing; the duty to clean
    // up has passed to the new object.
    other.finished_ = true;
}

ImageFieldChanges::~ImageFieldChanges() {
    if (finished_) return;
    for (const auto& path : Written) RemoveQuietly(path);
}

void ImageFieldChanges::Finish() {
    // From here on the destructor leaves the written files alone, as the saved form now names
    // them.
    finished_ = true;
    for (const auto& path : Replaced) RemoveQuietly(path);
}

std::optional<fs::path> ImageFieldProcessor::ResolveStoredPath(const std::optional<std::string>& value,
                                                               const fs::path& projectFolder, const fs::path& within) {
    if (!value || value->empty() || IsDataUri(value)) return std::nullopt;
    const fs::path relative(*value);
    // Joining an absolute path to the project folder would discard the project folder, so such
    // values are refused before the join.
    if (relative.is_absolute() || relative.has_root_name()) return std::nullopt;
    const auto root = CanonicalPlace(projectFolder, within);
    if (!root) return std::nullopt;
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(projectFolder / relative, error);
    if (error) return std::nullopt;
    const fs::path inside = resolved.lexically_relative(*root);
    // With Images/Characters/7 as the root, "Images/Characters/7/a.png" leaves "a.png" and passes,
    // while "Images/Characters/8/b.png" leaves "../8/b.png" and is refused. A "." means the value
    // names the folder itself. Whether the file exists is not tested here.
    if (inside.empty() || inside == "." || *inside.begin() == "..") return std::nullopt;
    return resolved;
}

std::optional<fs::path> ImageFieldProcessor::CanonicalPlace(const fs::path& projectFolder, const fs::path& within) {
    // The place is named by its path inside the world, joined to the world's own resolved folder: a linked folder
    // on the way resolves elsewhere and so never counts as the place, wherever it leads.
    const fs::path place = within.lexically_relative(projectFolder);
    if (place.empty() || *place.begin() == "..") return std::nullopt;
    std::error_code error;
    const fs::path world = fs::weakly_canonical(projectFolder, error);
    if (error) return std::nullopt;
    // Returned as it is, because normalizing world / "." would leave a trailing separator and no
    // longer equal the resolved path.
    if (place == ".") return world;
    return (world / place).lexically_normal();
}

bool ImageFieldProcessor::IsSameAsStored(const wire::FormField& stored, std::span<const std::uint8_t> bytes,
                                         const fs::path& projectFolder) {
    if (stored.Type != kImageType) return false;
    // Searches the whole project folder, so a stored picture outside the item's own folder can
    // also count as unchanged.
    const auto path = ResolveStoredPath(stored.Value, projectFolder, projectFolder);
    std::error_code error;
    if (!path || !fs::is_regular_file(*path, error)) return false;
    // The size is compared first, so the file is read only when the lengths agree. The error is
    // tested last because file_size sets it.
    if (fs::file_size(*path, error) != bytes.size() || error) return false;
    const auto storedBytes = imaging::ReadFileBytes(*path);
    return std::equal(storedBytes.begin(), storedBytes.end(), bytes.begin(), bytes.end());
}

std::string ImageFieldProcessor::ExtensionForMimeType(std::string_view mimeType) {
    if (mimeType == "image/jpeg" || mimeType == "image/jpg") return ".jpg";
    if (mimeType == "image/webp") return ".webp";
    if (mimeType == "image/bmp") return ".bmp";
    return ".png";
}

std::string ImageFieldProcessor::NewGuid() {
    // Each thread seeds its own generator on first use, so no lock is needed.
    static thread_local std::mt19937_64 generator{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    std::uint8_t bytes[16];
    for (int half = 0; half < 2; ++half) {
        // One draw of 64 bits fills eight bytes, lowest first; two draws fill all sixteen.
        std::uint64_t bits = generator();
        for (int i = 0; i < 8; ++i, bits >>= 8) bytes[half * 8 + i] = static_cast<std::uint8_t>(bits);
    }
    // Version 4, variant 1, as any random GUID.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    // Keeps the low six bits and sets the top two to 10: 0xF5 becomes 0x35 and then 0xB5, so the
    // fourth group starts with 8, 9, a or b.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits: 32 digits
        // and 4 hyphens.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

ImageFieldChanges ImageFieldProcessor::Process(wire::List<wire::FormField>& submitted,
                                               const wire::List<wire::FormField>& stored,
                                               const ItemImageFolder& folder) {
    // Declared before any file is written, so an exception further down destroys it and removes
    // the files it already lists.
    ImageFieldChanges changes;
    std::map<std::int32_t, const wire::FormField*> storedById;
    if (stored) {
        for (const auto& field : *stored) {
            // For a repeated id, emplace keeps the first field. A field without an id is not
            // entered and so finds no counterpart. The pointers lead into the caller's list, which
            // must not be resized while they are in use.
            if (field && field->Id) storedById.emplace(*field->Id, &*field);
        }
    }
    std::map<std::int32_t, const wire::FormField*> submittedById;
    if (submitted) {
        for (const auto& field : *submitted) {
            if (field && field->Id) submittedById.emplace(*field->Id, &*field);
        }
    }
    // Only this item's own files are ever deleted, whatever the stored value says.
    const auto ownFile = [&](const wire::FormField* field) -> std::optional<fs::path> {
        if (!field || field->Type != kImageType) return std::nullopt;
        return ResolveStoredPath(field->Value, folder.ProjectFolder, folder.Folder);
    };

    if (submitted) {
        for (auto& slot : *submitted) {
            if (!IsImageField(slot)) continue;
            wire::FormField& field = *slot;
            const wire::FormField* counterpart = nullptr;
            if (field.Id) {
                const auto found = storedById.find(*field.Id);
                if (found != storedById.end()) counterpart = found->second;
            }
            // A value that is neither a data URI nor empty, such as a stored path sent back,
            // passes both branches unchanged.
            if (IsDataUri(field.Value)) {
                const DataUri uri = ParseDataUri(*field.Value);
                // Get sends pictures out as data URIs, so an untouched one comes back as a data
                // URI too. Equal bytes restore the stored path, and no second file is written.
                if (counterpart && IsSameAsStored(*counterpart, uri.Bytes, folder.ProjectFolder)) {
                    field.Value = counterpart->Value;
                    continue;
                }
                RequireFolderInsideWorld(folder);
                // Both checks come before the folder is created, so a refused picture leaves
                // neither a new folder nor a file of its own.
                RequireDecodableImage(uri.Bytes);
                fs::create_directories(folder.Folder);
                const std::string name = NewGuid() + ExtensionForMimeType(uri.MimeType);
                imaging::WriteFileBytes(folder.Folder / name, uri.Bytes);
                changes.Written.push_back(folder.Folder / name);
                // Only noted here, not deleted: the stored form still names the old file until the
                // save commits.
                if (const auto old = ownFile(counterpart)) changes.Replaced.push_back(*old);
                field.Value = folder.RelativePrefix + "/" + name;
            } else if (!field.Value || field.Value->empty()) {
                if (const auto old = ownFile(counterpart)) changes.Replaced.push_back(*old);
            }
        }
    }
    for (const auto& [id, field] : storedById) {
        const auto kept = submittedById.find(id);
        // A stored field counts as dropped when its id is gone or the submitted field with that id
        // is no longer an image. Fields that are still images were dealt with in the loop above.
        if (kept != submittedById.end() && kept->second->Type == kImageType) continue;
        if (const auto old = ownFile(field)) changes.Replaced.push_back(*old);
    }

    // A file that a submitted field still names (a stored path sent back in another field) stays.
    std::set<fs::path> stillNamed;
    if (submitted) {
        for (const auto& field : *submitted) {
            if (!IsImageField(field)) continue;
            // If field 1 is cleared but field 2 now holds its path, the file is both listed as
            // replaced and still named, and the erase below spares it. The paths can be compared
            // because both lists are filled through ownFile.
            if (auto path = ownFile(&*field)) stillNamed.insert(*path);
        }
    }
    std::erase_if(changes.Replaced, [&](const fs::path& path) { return stillNamed.contains(path); });
    return changes;
}

void ImageFieldProcessor::InlineImageFields(wire::List<wire::FormField>& fields, const fs::path& projectFolder) {
    if (!fields) return;
    for (auto& field : *fields) {
        if (!IsImageField(field)) continue;
        // Reading allows any place inside the project folder, whereas Process limits deletion to
        // the item's own folder.
        const auto path = ResolveStoredPath(field->Value, projectFolder, projectFolder);
        if (!path) continue;
        // When no data URI comes back, the field keeps its stored path.
        if (auto uri = ReadImageAsDataUri(*path)) field->Value = std::move(uri);
    }
}

}  // namespace orv::app
