// Makes the sample world archive: orrinvale-sample-world CONTENT_FOLDER OUT_ZIP OUT_BYTES_INC.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/library/WorldArchive.h"
#include "base/AtomicFile.h"
#include "base/TempPath.h"
#include "app/library/WorldFolders.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"
#include "json/Codec.h"
#include "json/DateTime.h"
#include "storage/ConnectionPool.h"
#include "storage/WorldConnectionManager.h"
#include "storage/repositories/BackMatterSectionRepository.h"
#include "storage/repositories/BookRepository.h"
#include "storage/repositories/ChapterRepository.h"
#include "storage/repositories/DraftRepository.h"
#include "storage/repositories/FormItemRepository.h"
#include "storage/repositories/GlossaryRepository.h"
#include "storage/repositories/LocationMapRepository.h"
#include "storage/repositories/MapMarkerRepository.h"
#include "storage/repositories/NoteRepository.h"
#include "storage/repositories/PlotEventConnectionRepository.h"
#include "storage/repositories/PlotEventRepository.h"
#include "storage/repositories/PlotRepository.h"
#include "storage/repositories/SceneRepository.h"
#include "storage/repositories/SharedBackMatterSectionRepository.h"
#include "storage/repositories/StorylineRepository.h"
#include "storage/repositories/TitlePageRepository.h"
#include "storage/schema/TemplateSeeds.h"
#include "wire/contracts/FieldTemplateText.h"

namespace fs = std::filesystem;
namespace library = orv::app::library;

namespace {

// Binary mode matters because WriteByteList reads the finished archive through this function too,
// and line-end translation would change its bytes. Failure to open throws, which main turns into
// exit status 1; an empty file gives an empty string.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Works on its own copy and strips only the end of the text: line feeds, carriage returns and
// spaces, but not tabs. Leading spaces are left for callers to remove. Text made up only of these
// characters becomes empty.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

// Files of a content folder in name order; a leading number orders them and is not part of the name.
std::vector<fs::path> OrderedFiles(const fs::path& folder) {
    // A folder that does not exist counts as empty, so optional parts of the content can simply be
    // left out.
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // Directory iteration has no defined order, so the sort is what makes positions repeatable. It
    // compares text, not numbers: "10 Storm" comes before "2 Harbour", while "02 Harbour" comes
    // before "10 Storm", so leading numbers need equal width.
    std::sort(files.begin(), files.end());
    return files;
}

// Drops the extension and then a leading number with its space: "03 The Lamp.txt" gives "The
// Lamp", while "3rd Watch.txt" stays "3rd Watch" because "3rd" is not all digits. Chapter folders
// pass through here as well, so for them too everything from the last dot of the name is cut off.
std::string NameOf(const fs::path& file) {
    std::string stem = file.stem().string();
    const auto space = stem.find(' ');
    if (space != std::string::npos && std::all_of(stem.begin(), stem.begin() + static_cast<long>(space), ::isdigit)) {
        stem.erase(0, space + 1);
    }
    return stem;
}

// Stores each file as one section, numbered from 1 in name order, in a unit of work of its own.
// The text goes in as written apart from its trimmed end; unlike scene text it is not turned into
// a Delta.
void AddSharedBackMatter(const std::shared_ptr<orv::storage::WorldConnectionManager>& manager,
                         const fs::path& content) {
    const orv::storage::SharedBackMatterSectionRepository sections(manager);
    auto work = sections.BeginWork(orv::storage::WorkKind::Write);
    double position = 1;
    for (const auto& file : OrderedFiles(content / "shared-back-matter")) {
        orv::wire::SharedBackMatterSection section;
        section.Name = NameOf(file);
        section.Content = Trimmed(ReadText(file));
        section.Position = position++;
        section.CreatedOn = orv::json::DateTime::UtcNow();
        sections.Insert(work, section);
    }
    work.Commit();
}

// Plain text as a Quill Delta: one insert, paragraphs separated by a single line break, ending in one.
std::string DeltaOfText(const std::string& text) {
    // Blank lines are dropped rather than kept as empty paragraphs, so "One\n\nTwo" becomes
    // "One\nTwo\n". A content file may therefore separate paragraphs with one blank line or
    // several and give the same document.
    std::string paragraphs;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        paragraphs += line;
        paragraphs += '\n';
    }
    // A Delta document has to end in a line break, so text without any non-empty line still yields
    // a single one.
    if (paragraphs.empty()) paragraphs = "\n";
    std::string json = "{\"ops\":[{\"insert\":\"";
    // The loop variable is unsigned so that bytes from 0x80 up do not look negative and fall into
    // the control character branch. They are copied unchanged, which keeps UTF-8 text intact.
    for (unsigned char c : paragraphs) {
        switch (c) {
            case '"':
                json += "\\\"";
                break;
            case '\\':
                json += "\\\\";
                break;
            case '\n':
                json += "\\n";
                break;
            case '\t':
                json += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    json += escaped;
                } else {
                    json += static_cast<char>(c);
                }
        }
    }
    json += "\"}]}";
    return json;
}

// "key: value" lines.
std::map<std::string, std::string> ReadFields(const fs::path& file) {
    // Only the first colon of a line splits it, so values may contain colons themselves. Lines
    // without a colon are skipped, and a repeated key keeps its last value. Keys are taken exactly
    // as written, with no trimming, so a space before the colon would become part of the key.
    std::map<std::string, std::string> fields;
    std::istringstream lines(ReadText(file));
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        fields[line.substr(0, colon)] = Trimmed(value);
    }
    return fields;
}

// Treats a key with an empty value like a missing key. A line "subtitle:" therefore leaves the
// optional field of the record unset instead of storing an empty string.
std::optional<std::string> Field(const std::map<std::string, std::string>& fields, const std::string& key) {
    auto found = fields.find(key);
    if (found == fields.end() || found->second.empty()) return std::nullopt;
    return found->second;
}

// The counterpart of OrderedFiles for subfolders, with the same text ordering and the same empty
// result for a missing folder. Files lying beside the chapter folders are ignored.
std::vector<fs::path> OrderedFolders(const fs::path& folder) {
    std::vector<fs::path> folders;
    if (!fs::is_directory(folder)) return folders;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_directory()) folders.push_back(entry.path());
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

// A book as a new book of the application has it: one draft with its title page, back matter that follows the
// shared sections, and the chapters and scenes of the content folder.
void AddBook(const std::shared_ptr<orv::storage::WorldConnectionManager>& manager, const fs::path& folder) {
    // The book is optional: without its book.txt nothing is written, even if the folder has
    // chapters.
    if (!fs::is_regular_file(folder / "book.txt")) return;
    const auto fields = ReadFields(folder / "book.txt");
    const auto now = orv::json::DateTime::UtcNow();

    orv::wire::Book book;
    book.Title = Field(fields, "title");
    book.Subtitle = Field(fields, "subtitle");
    book.Summary = Field(fields, "summary");
    book.Genre = Field(fields, "genre");
    book.CreatedOn = now;
    // The whole book is one unit, as the application stores a new book.
    const orv::storage::BookRepository books(manager);
    auto work = books.BeginWork(orv::storage::WorkKind::Write);
    // Insert returns the record with its new Id, and the assignment keeps it. The draft needs the
    // book's Id, and the title page, back matter and chapters need the draft's, so the inserts
    // have to go from parent to child.
    book = books.Insert(work, book);

    orv::wire::Draft draft;
    draft.Name = "Draft 1";
    draft.BookId = book.Id;
    if (auto dedication = Field(fields, "dedication")) draft.Dedication = DeltaOfText(*dedication);
    // Makes the list present but empty, which is different from leaving the optional unset.
    draft.HiddenFrontMatter.emplace();
    draft.CreatedOn = now;
    draft = orv::storage::DraftRepository(manager).Insert(work, draft);

    orv::wire::TitlePage page;
    page.DraftId = draft.Id;
    page.Title = book.Title;
    page.Subtitle = book.Subtitle;
    page.ImageSize = 1;
    page.CreatedOn = now;
    orv::storage::TitlePageRepository(manager).Insert(work, page);
    orv::storage::BackMatterSectionRepository(manager).SeedNewDraft(work, draft.Id);

    orv::storage::ChapterRepository chapters(manager);
    orv::storage::SceneRepository scenes(manager);
    double chapterPosition = 1;
    for (const auto& chapterFolder : OrderedFolders(folder / "chapters")) {
        orv::wire::Chapter chapter;
        chapter.Title = NameOf(chapterFolder);
        chapter.DraftId = draft.Id;
        chapter.Position = chapterPosition++;
        chapter.Type = 0;
        chapter.CreatedOn = now;
        chapter = chapters.Insert(work, chapter);
        // Scene positions start again at 1 in each chapter, while chapter positions run on through
        // the whole draft.
        double scenePosition = 1;
        for (const auto& file : OrderedFiles(chapterFolder)) {
            orv::wire::Scene scene;
            scene.Name = NameOf(file);
            scene.ChapterId = chapter.Id;
            scene.Position = scenePosition++;
            scene.Content = DeltaOfText(ReadText(file));
            scene.CreatedOn = now;
            scenes.Insert(work, scene);
        }
    }
    work.Commit();
}

// World items: characters (with a portrait drawn here), a small tree of locations, an organization whose
// references name them, notes and glossary entries, each given the seeded form of its kind.

std::vector<std::string> SplitList(const std::string& text) {
    // Splits at semicolons, trims each part and drops the empty ones: "Mara; Tobias;;" gives
    // "Mara" and "Tobias". Commas stay inside a part, so names may contain them.
    std::vector<std::string> items;
    std::istringstream parts(text);
    for (std::string part; std::getline(parts, part, ';');) {
        while (!part.empty() && part.front() == ' ') part.erase(0, 1);
        part = Trimmed(part);
        if (!part.empty()) items.push_back(part);
    }
    return items;
}

// A head-and-shoulders silhouette on a plain background, so the sample portrait is a real picture of ours.
std::vector<std::uint8_t> PortraitPng(const std::string& rgb) {
    // sscanf leaves the components it cannot read untouched, so a malformed or partial colour
    // falls back to grey for the rest: "120,60" gives 120, 60, 80. Values are narrowed to a byte
    // without clamping and should lie between 0 and 255.
    int r = 80, g = 80, b = 80;
    std::sscanf(rgb.c_str(), "%d,%d,%d", &r, &g, &b);
    constexpr int size = 96;
    orv::imaging::Bitmap bitmap(size, size);
    bitmap.Clear({.a = 255,
                  .r = static_cast<std::uint8_t>(r),
                  .g = static_cast<std::uint8_t>(g),
                  .b = static_cast<std::uint8_t>(b)});
    const auto figure = orv::imaging::Premultiply({.a = 255, .r = 236, .g = 226, .b = 208});
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The head is a circle of radius 18 around (48, 38). The shoulders are the top of an
            // ellipse centred at (48, 100), below the bottom edge of the 96-pixel picture. In the
            // middle column the head ends at row 55 and the shoulders begin at row 67, which
            // leaves a strip of background as the neck gap.
            const double head = (x - 48.0) * (x - 48.0) + (y - 38.0) * (y - 38.0);
            const double shoulders =
                (x - 48.0) * (x - 48.0) / (38.0 * 38.0) + (y - 100.0) * (y - 100.0) / (34.0 * 34.0);
            if (head < 18.0 * 18.0 || shoulders < 1.0) bitmap.Row(y)[x] = figure;
        }
    }
    return orv::imaging::EncodePng(bitmap);
}

// Ids of the items stored so far, by name, for one kind of item. AddFormItem adds to it after each
// insert, and FillForm and parent lookups read it to turn the names in content files into Ids.
struct ItemNames {
    std::map<std::string, std::int32_t> Ids;
};

// Fills the template fields whose well-known key ends in a key of the content file.
template <class Record>
void FillForm(Record& record, const std::map<std::string, std::string>& fields,
              const std::map<orv::wire::WorldItemType, ItemNames>& named) {
    // The record must already hold its template fields, since they are dereferenced without a
    // check. Fields without a well-known key, or without a value in the content file, keep what
    // the template gave them.
    for (auto& field : *record.Fields) {
        if (!field->WellKnownKey) continue;
        // "character.portrait" is looked up as "portrait". For a key without a dot, find returns
        // npos, and adding 1 wraps to 0, so the whole key is used.
        const std::string key = field->WellKnownKey->substr(field->WellKnownKey->find('.') + 1);
        const auto value = Field(fields, key);
        if (!value) continue;
        switch (static_cast<orv::wire::FieldType>(field->Type)) {
            case orv::wire::FieldType::TextList: {
                // Constructed in place so that the list exists even when the value splits into no
                // items.
                orv::wire::List<std::string> list(std::in_place);
                for (auto& item : SplitList(*value)) list->emplace_back(item);
                field->Value = orv::json::Serialize(list);
                break;
            }
            case orv::wire::FieldType::RichText:
                field->Value = DeltaOfText(*value);
                break;
            case orv::wire::FieldType::Reference:
            case orv::wire::FieldType::ReferenceMultiple: {
                field->Targets.emplace();
                // Both lookups throw if the kind or the name has not been stored yet. That makes
                // the order of inserts in AddWorldItems a rule: whatever an item refers to must
                // come before it.
                const auto& ids = named.at(static_cast<orv::wire::WorldItemType>(*field->TargetTypeId)).Ids;
                for (const auto& name : SplitList(*value)) {
                    orv::wire::ReferenceTarget target;
                    target.Id = ids.at(name);
                    target.Name = name;
                    field->Targets->emplace_back(target);
                }
                break;
            }
            case orv::wire::FieldType::Image:
                // Image fields are left alone because the value is a path that contains the
                // record's Id, which does not exist until after the insert. AddWorldItems sets the
                // portrait afterwards.
                break;
            default:
                field->Value = value;
        }
    }
}

// Stores one item of any form-based kind. The form is filled before the insert, so an item can
// refer only to items stored earlier. The returned record carries the new Id, for callers that
// have to update it. The content file must have a name, as that is the key under which later files
// find the item.
template <class Repository>
typename Repository::Record AddFormItem(const Repository& items, orv::storage::UnitOfWork& work,
                                        std::string_view templateText, const std::map<std::string, std::string>& fields,
                                        std::map<orv::wire::WorldItemType, ItemNames>& named) {
    typename Repository::Record record;
    record.Name = Field(fields, "name");
    record.Fields = orv::wire::ParseTemplateFields(templateText);
    record.CreatedOn = orv::json::DateTime::UtcNow();
    FillForm(record, fields, named);
    // Compiled only for kinds that form a tree. The parent is found by name among items of the
    // same kind already stored, so its file must sort before those of its children; an unknown
    // parent throws. The new item goes after the existing siblings.
    if constexpr (orv::storage::TreeItemKind<typename Repository::ItemKind>) {
        std::optional<std::int32_t> parent;
        if (auto parentName = Field(fields, "parent")) parent = named[Repository::ItemKind::Type].Ids.at(*parentName);
        record.*Repository::ItemKind::Parent = parent;
        record.Position = items.GetMaxPosition(work, parent) + 1;
    }
    record = items.Insert(work, std::move(record));
    named[Repository::ItemKind::Type].Ids[*record.Name] = record.Id;
    return record;
}

// The coast's map: sea, a shore with its harbour and the lighthouse island, drawn here so the sample map is ours.
std::vector<std::uint8_t> CoastMapPng(int width, int height) {
    orv::imaging::Bitmap bitmap(width, height);
    const auto sea = orv::imaging::Premultiply({.a = 255, .r = 143, .g = 184, .b = 201});
    const auto shallows = orv::imaging::Premultiply({.a = 255, .r = 176, .g = 208, .b = 214});
    const auto land = orv::imaging::Premultiply({.a = 255, .r = 222, .g = 211, .b = 170});
    const auto hills = orv::imaging::Premultiply({.a = 255, .r = 176, .g = 190, .b = 140});
    // The shoreline is a vertical line at 52% of the width, bent by two sine waves by at most 98
    // pixels. A circle of radius 80 is cut out of the land as the harbour, and the island is added
    // separately because it lies east of the shore. Centres scale with the picture but radii and
    // waves are in pixels, so another size changes the proportions.
    auto isLand = [&](double x, double y) {
        const double shore = width * 0.52 + 70.0 * std::sin(y / 110.0) + 28.0 * std::sin(y / 37.0);
        const double harbour = (x - width * 0.5) * (x - width * 0.5) + (y - height * 0.56) * (y - height * 0.56);
        const double island = (x - width * 0.67) * (x - width * 0.67) + (y - height * 0.31) * (y - height * 0.31);
        return (x < shore && harbour > 80.0 * 80.0) || island < 34.0 * 34.0;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t colour = sea;
            if (isLand(x, y)) {
                colour = x < width * 0.22 + 40.0 * std::sin(y / 90.0) ? hills : land;
            } else if (isLand(x - 14, y) || isLand(x + 14, y)) {
                colour = shallows;
            }
            bitmap.Row(y)[x] = colour;
        }
    }
    return orv::imaging::EncodePng(bitmap);
}

// Coordinates are fractions of the map's width and height, not pixels.
orv::wire::MapPoint Point(double x, double y) {
    orv::wire::MapPoint point;
    point.X = x;
    point.Y = y;
    return point;
}

// The top location's map with a pin for the lighthouse and the inn and a region over the harbour street.
void AddCoastMap(const std::shared_ptr<orv::storage::WorldConnectionManager>& manager, orv::storage::UnitOfWork& work,
                 const fs::path& worldFolder, const std::map<std::string, std::int32_t>& locations) {
    using namespace orv::storage;
    // Found by its exact name, so renaming this location in the content leaves the world without a
    // map, and no error is raised.
    const auto coast = locations.find("Saltmere Coast");
    if (coast == locations.end()) return;
    constexpr int width = 1200, height = 800;
    // Named after the location's Id, which is why the locations must be stored first. The record
    // keeps only this file name, without the folder, whereas a portrait field holds the path from
    // the world folder. The target folder is created in main before this runs.
    const std::string fileName = std::to_string(coast->second) + ".png";
    orv::imaging::WriteFileBytes(worldFolder / "Images/LocationMaps" / fileName, CoastMapPng(width, height));
    orv::wire::LocationMap map;
    map.LocationId = coast->second;
    map.ImagePath = fileName;
    map.ImageWidth = width;
    map.ImageHeight = height;
    map.ScaleValue = 1;
    map.ScaleUnit = "mile";
    map.CreatedOn = orv::json::DateTime::UtcNow();
    const auto mapId = LocationMapRepository(manager).Insert(work, map).Id;

    struct Place {
        const char* name;
        double x, y;
        std::vector<orv::wire::MapPoint> outline;
    };
    // These positions have to agree with the shapes in CoastMapPng. The light at (0.67, 0.31) uses
    // the same fractions as the island's centre, pixel (804, 248). The inn at (0.43, 0.58) is
    // pixel (516, 464): the shore there is near x = 562 and the harbour's centre is about 85
    // pixels away, so the pin stands on land just outside the 80-pixel basin.
    const Place places[] = {
        {"Saltmere Light", 0.67, 0.31, {}},
        {"The Drowned Anchor", 0.43, 0.58, {}},
        {"Harbour Row", 0.41, 0.5, {Point(0.36, 0.44), Point(0.46, 0.42), Point(0.47, 0.6), Point(0.37, 0.62)}},
    };
    const MapMarkerRepository markers(manager);
    for (const auto& place : places) {
        const auto target = locations.find(place.name);
        // A place missing from the content is passed over, and the other markers are still made.
        if (target == locations.end()) continue;
        orv::wire::MapMarker marker;
        marker.LocationMapId = mapId;
        marker.TargetLocationId = target->second;
        marker.X = place.x;
        marker.Y = place.y;
        marker.Color = "#b3382b";
        marker.Size = 2;
        // Only a place with an outline becomes a region with its own colour and points; for pins
        // the points stay unset.
        if (!place.outline.empty()) {
            marker.Shape = 1;
            marker.Color = "#2a6f97";
            marker.Points.emplace(place.outline.begin(), place.outline.end());
        }
        marker.CreatedOn = orv::json::DateTime::UtcNow();
        markers.Insert(work, marker);
    }
}

void AddWorldItems(const std::shared_ptr<orv::storage::WorldConnectionManager>& manager, const fs::path& content,
                   const fs::path& worldFolder) {
    using namespace orv::storage;
    using orv::wire::WorldItemType;
    // Shared by all the form items below, and filled as they are stored. Characters and locations
    // come before organizations because an organization's references are resolved by name from
    // this map. A single unit of work spans all the repositories, so the items are committed
    // together.
    std::map<WorldItemType, ItemNames> named;
    const CharacterRepository characters(manager);
    auto work = characters.BeginWork(WorkKind::Write);

    for (const auto& file : OrderedFiles(content / "characters")) {
        const auto fields = ReadFields(file);
        auto character = AddFormItem(characters, work, kCharacterTemplate, fields, named);
        const auto portrait = Field(fields, "portrait");
        if (!portrait) continue;
        const std::string hex = library::NewIdentifier();
        // Cuts the identifier into groups of 8, 4, 4, 4 and the rest, the usual written form of a
        // GUID. It must have at least 20 characters, or substr throws.
        const std::string name = hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
                                 hex.substr(16, 4) + "-" + hex.substr(20) + ".png";
        // The path starts at the world folder and uses forward slashes, so it stays valid wherever
        // the archive is unpacked.
        const std::string relative = "Images/Characters/" + std::to_string(character.Id) + "/" + name;
        fs::create_directories((worldFolder / relative).parent_path());
        orv::imaging::WriteFileBytes(worldFolder / relative, PortraitPng(*portrait));
        for (auto& field : *character.Fields) {
            if (field->WellKnownKey == "character.portrait") field->Value = relative;
        }
        // A second write of the same record, needed because the path could be built only once the
        // insert had given the character its Id.
        characters.Update(work, character);
    }
    for (const auto& file : OrderedFiles(content / "locations")) {
        AddFormItem(LocationRepository(manager), work, kLocationTemplate, ReadFields(file), named);
    }
    // Runs once all locations are stored, since the map and its markers refer to them by Id.
    AddCoastMap(manager, work, worldFolder, named[WorldItemType::Location].Ids);
    for (const auto& file : OrderedFiles(content / "organizations")) {
        AddFormItem(OrganizationRepository(manager), work, kOrganizationTemplate, ReadFields(file), named);
    }
    // Notes have no template form, so they keep a name map of their own. As with locations, a
    // parent note must be in an earlier file, or the lookup throws.
    std::map<std::string, std::int32_t> notes;
    const NoteRepository noteStore(manager);
    for (const auto& file : OrderedFiles(content / "notes")) {
        const auto fields = ReadFields(file);
        orv::wire::Note note;
        note.Name = Field(fields, "name");
        if (auto parent = Field(fields, "parent")) note.ParentNoteId = notes.at(*parent);
        note.Position = noteStore.GetMaxPosition(work, note.ParentNoteId) + 1;
        if (auto text = Field(fields, "text")) note.Content = DeltaOfText(*text);
        note.CreatedOn = orv::json::DateTime::UtcNow();
        notes[*note.Name] = noteStore.Insert(work, note).Id;
    }
    if (fs::is_regular_file(content / "glossary.txt")) {
        const GlossaryRepository glossary(manager);
        std::istringstream lines(ReadText(content / "glossary.txt"));
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> parts;
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, '|');) {
                while (!cell.empty() && cell.front() == ' ') cell.erase(0, 1);
                parts.push_back(Trimmed(cell));
            }
            // A line is "word | part of speech | language | definition", and lines with any other
            // number of cells are skipped. The definition cannot contain a bar. An empty
            // definition also drops the line, because getline yields no cell after a final bar.
            if (parts.size() != 4) continue;
            orv::wire::GlossaryEntry entry;
            entry.Word = parts[0];
            entry.PartOfSpeech = parts[1];
            entry.Language = parts[2];
            entry.Definition = parts[3];
            entry.CreatedOn = orv::json::DateTime::UtcNow();
            glossary.Insert(work, entry);
        }
    }
    work.Commit();
}

// The storyline board of storylines.txt, in one unit of work: storylines, plots, events placed on the canvas and
// the connections between events.
void AddStorylines(const std::shared_ptr<orv::storage::WorldConnectionManager>& manager, const fs::path& file) {
    if (!fs::is_regular_file(file)) return;
    const orv::storage::StorylineRepository storylines(manager);
    const orv::storage::PlotRepository plots(manager);
    const orv::storage::PlotEventRepository events(manager);
    const orv::storage::PlotEventConnectionRepository connections(manager);
    auto work = storylines.BeginWork(orv::storage::WorkKind::Write);
    const auto now = orv::json::DateTime::UtcNow();
    // The current storyline and plot are held in memory until their descriptive lines have been
    // read, and are inserted when something needs their Id. An Id of zero marks them as not stored
    // yet. Description lines must therefore come before the storyline's first plot, and archetype
    // and summary lines before the plot's first event; later ones change only the copy in memory.
    std::optional<orv::wire::Storyline> storyline;
    std::optional<orv::wire::Plot> plot;
    // Collects events across all plots and storylines of the file, so a connection can join events
    // of different plots. Adding an event in the middle shifts the numbers of those after it.
    std::vector<std::int32_t> eventIds;
    auto flushStoryline = [&] {
        if (storyline && !storyline->Id) storyline = storylines.Insert(work, *storyline);
    };
    auto flushPlot = [&] {
        // The storyline goes first because the plot takes its Id from it.
        flushStoryline();
        if (plot && !plot->Id) {
            plot->StorylineId = storyline->Id;
            plot = plots.Insert(work, *plot);
        }
    };
    std::istringstream lines(ReadText(file));
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon);
        std::string value = Trimmed(line.substr(colon + 1));
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        if (key == "storyline") {
            // Whatever is pending must be stored before the highest position is asked for, or the
            // new storyline would not be placed after it.
            flushPlot();
            storyline.emplace();
            storyline->Name = value;
            storyline->Position = storylines.GetMaxPosition(work) + 1;
            storyline->CreatedOn = now;
            // Without this, an event or summary line before the new storyline's first plot would
            // be added to the previous storyline's plot. With no current plot such lines are
            // ignored.
            plot.reset();
        } else if (key == "description" && storyline) {
            storyline->Description = value;
        } else if (key == "plot" && storyline) {
            flushPlot();
            flushStoryline();
            plot.emplace();
            plot->Name = value;
            plot->Position = plots.GetMaxPosition(work, storyline->Id) + 1;
            plot->CreatedOn = now;
        } else if (key == "archetype" && plot) {
            plot->Archetype = value;
        } else if (key == "summary" && plot) {
            plot->Summary = value;
        } else if (key == "event" && plot) {
            flushPlot();
            // "x, y: text"
            const auto comma = value.find(',');
            const auto text = value.find(':');
            if (comma == std::string::npos || text == std::string::npos) throw std::runtime_error("bad event: " + line);
            orv::wire::PlotEvent event;
            event.PlotId = plot->Id;
            event.PositionX = std::stod(value.substr(0, comma));
            event.PositionY = std::stod(value.substr(comma + 1, text - comma - 1));
            event.Description = Trimmed(value.substr(text + 2));
            event.Position = events.GetMaxPosition(work, plot->Id) + 1;
            event.CreatedOn = now;
            eventIds.push_back(events.Insert(work, event).Id);
        } else if (key == "connection") {
            // "from -> to: label", numbered from 1 in file order.
            const auto arrow = value.find("->");
            const auto text = value.find(':');
            if (arrow == std::string::npos || text == std::string::npos) throw std::runtime_error("bad link: " + line);
            const auto from = std::stoul(value.substr(0, arrow));
            const auto to = std::stoul(value.substr(arrow + 2, text - arrow - 2));
            // Checked against the events read so far, so a connection must come after both of its
            // events. In "1 -> 3: warns", 1 and 3 become indexes 0 and 2.
            if (from < 1 || to < 1 || from > eventIds.size() || to > eventIds.size()) {
                throw std::runtime_error("no such event: " + line);
            }
            orv::wire::PlotEventConnection connection;
            connection.SourcePlotEventId = eventIds[from - 1];
            connection.TargetPlotEventId = eventIds[to - 1];
            connection.Label = Trimmed(value.substr(text + 2));
            connections.Insert(work, connection);
        }
    }
    // Stores the last storyline and plot, which no later line has flushed if they end the file
    // without events.
    flushPlot();
    work.Commit();
}

// Writes the archive as comma-separated decimal numbers, 24 to a line, to be included between the
// braces of an array. The comma after the last number is allowed there.
void WriteByteList(const fs::path& archive, const fs::path& output) {
    const std::string bytes = ReadText(archive);
    std::string text;
    // A byte takes at most four characters, as in "255,", plus a line break after every 24, so
    // five per byte is enough to avoid reallocation.
    text.reserve(bytes.size() * 5);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The cast keeps bytes from 128 up positive where char is signed.
        text += std::to_string(static_cast<unsigned char>(bytes[i]));
        text += (i % 24 == 23) ? ",\n" : ",";
    }
    text += '\n';
    orv::base::WriteFileAtomically(output, text);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: orrinvale-sample-world CONTENT_FOLDER OUT_ZIP OUT_BYTES_INC\n";
        return 2;
    }
    const fs::path content = argv[1];
    const fs::path zip = argv[2];
    const fs::path bytes = argv[3];
    int status = 0;
    try {
        const orv::base::TempPath work("orrinvale-sample-world-");
        const std::string name = Trimmed(ReadText(content / "world-name.txt"));
        const std::string safe = library::MakeSafeFileName(name);
        // Checked after conversion to a file name, because that form names both the world folder
        // and the project file inside it.
        if (safe.empty()) throw std::runtime_error("the sample world needs a name");
        const fs::path folder = work / safe;
        for (const char* sub : {"Exports", "Images/Characters", "Images/Locations", "Images/Covers", "Images/Chapters",
                                "Images/DraftDefaults", "Images/MapIcons", "Images/LocationMaps"}) {
            fs::create_directories(folder / sub);
        }
        {
            // The inner scope releases the manager before the pool is cleared. Closing the
            // database and dropping pooled connections come before archiving, so the project file
            // is no longer in use when it is packed.
            auto manager = std::make_shared<orv::storage::WorldConnectionManager>();
            manager->Create(folder / (safe + std::string(library::kProjectExtension)));
            AddSharedBackMatter(manager, content);
            AddBook(manager, content / "book");
            AddWorldItems(manager, content / "world", folder);
            AddStorylines(manager, content / "storylines.txt");
            manager->Close();
        }
        orv::storage::ConnectionPool::Shared().ClearAll();
        fs::create_directories(zip.parent_path());
        library::WriteWorldArchive(folder, zip);
        // Reads back the archive written just before, so the two outputs hold the same bytes.
        WriteByteList(zip, bytes);
    } catch (const std::exception& error) {
        std::cerr << "orrinvale-sample-world: " << error.what() << '\n';
        status = 1;
    }
    return status;
}
